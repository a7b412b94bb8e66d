#!/bin/sh
# Signing with cmake/sign-exe and a throwaway certificate made here with openssl, in both ways a key can
# come: a PKCS#12 file, and a key (and certificate) on a SoftHSM token through the PKCS#11 engine. Each
# signature is verified with osslsigncode against the certificate, its PE checksum against pefile's; two
# signings at the same fixed time give the same bytes; a wrong password or PIN signs nothing; neither
# reaches any program's command line; no time-stamp server gives the warning; the PKCS#11 engine is the
# one in the engines folder the installed OpenSSL names; the SoftHSM steps of docs/releasing.md run as
# written and verify. Then the install: with
# signing asked for, `cmake --install` signs what it installs even when nothing was linked again, and a
# signing that fails leaves neither the executable nor a zip.
# signing.sh SOURCE_DIR BUILD_DIR EXE SCRATCH
set -u
source_dir=$1 build_dir=$2 exe=$3 scratch=$4
sign=$source_dir/cmake/sign-exe
status=0
fail() { echo "FAIL: $*"; status=1; }
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch" || exit 1
unset TIDEWAR_SIGN_PFX TIDEWAR_SIGN_PASSWORD TIDEWAR_SIGN_KEY TIDEWAR_SIGN_CERT TIDEWAR_SIGN_PIN \
  TIDEWAR_SIGN_PKCS11_MODULE TIDEWAR_SIGN_TIMESTAMP_URL

openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj "/CN=Tidewar Test Signing" \
  -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" >openssl.log 2>&1 ||
  { cat openssl.log; echo "FAIL: openssl could not make a certificate"; exit 1; }
openssl pkcs12 -export -out throwaway.pfx -inkey key.pem -in cert.pem -passout pass:throwaway-password \
  >>openssl.log 2>&1 || { cat openssl.log; echo "FAIL: openssl could not make the PKCS#12 file"; exit 1; }

# A token of its own: SoftHSM keeps it in this folder; the key and certificate are imported with id 01.
mkdir tokens
printf 'directories.tokendir = %s/tokens\nobjectstore.backend = file\nlog.level = ERROR\n' "$scratch" >softhsm2.conf
export SOFTHSM2_CONF="$scratch/softhsm2.conf"
module=/usr/lib/softhsm/libsofthsm2.so
openssl x509 -in cert.pem -outform der -out cert.der
{ softhsm2-util --init-token --free --label tidewar-test --so-pin 97531 --pin 24680 &&
  softhsm2-util --import key.pem --token tidewar-test --label codesign --id 01 --pin 24680 &&
  pkcs11-tool --module "$module" --token-label tidewar-test --login --pin 24680 --write-object cert.der \
    --type cert --id 01 --label codesign; } >softhsm.log 2>&1 || { cat softhsm.log; echo "FAIL: no SoftHSM token"; exit 1; }
token_key="pkcs11:token=tidewar-test;object=codesign;type=private"
token_cert="pkcs11:token=tidewar-test;object=codesign;type=cert"

# verified FILE WHAT: osslsigncode accepts the signature against cert.pem, and the PE checksum is right.
verified() {
  if ! osslsigncode verify -CAfile cert.pem -in "$1" >"$1.verify" 2>&1 || ! grep -q "Signature verification: ok" "$1.verify"; then
    cat "$1.verify"
    fail "$2: osslsigncode verify failed"
    return
  fi
  checksum=$(python3 "$source_dir/tests/build/pe_checksum.py" --check "$1") || fail "$2: $checksum"
  # osslsigncode prints one "PE checksum" when its own computation agrees, both when they differ.
  current=$(sed -n 's/^\(Current \)\{0,1\}PE checksum *: *//p' "$1.verify")
  calculated=$(sed -n 's/^Calculated PE checksum *: *//p' "$1.verify")
  [ -n "$current" ] && [ "$current" = "${calculated:-$current}" ] ||
    fail "$2: osslsigncode finds the PE checksum $current, computes $calculated"
  echo "verified: $2 ($(sed -n 's/^[[:space:]]*Subject: //p' "$1.verify" | head -n 1); $checksum)"
}
# signs NAME: runs sign-exe to NAME.exe with the environment as set, under strace, keeping its messages.
signs() {
  strace -f -qq -e trace=execve -s 4096 -o "$1.trace" "$sign" "$exe" "$1.exe" >"$1.log" 2>&1
}

# The PKCS#12 file: two signings at one time, verified and equal.
export TIDEWAR_SIGN_TIME=$(date +%s)
export TIDEWAR_SIGN_PFX="$scratch/throwaway.pfx" TIDEWAR_SIGN_PASSWORD=throwaway-password
signs pfx-first || { cat pfx-first.log; fail "PKCS#12: signing failed"; }
signs pfx-second || fail "PKCS#12: the second signing failed"
cmp -s pfx-first.exe pfx-second.exe || fail "PKCS#12: two signings at $TIDEWAR_SIGN_TIME differ"
cmp -s "$exe" pfx-first.exe && fail "PKCS#12: the signed copy is the unsigned executable"
verified pfx-first.exe "PKCS#12 file"
grep -q "warning: signed without a time-stamp server.*stops verifying when the certificate expires ([A-Z]" pfx-first.log ||
  fail "no warning without a time-stamp server"
sed -n 's/^sign-exe: warning/warning/p' pfx-first.log
TIDEWAR_SIGN_PASSWORD=wrong signs pfx-wrong && fail "PKCS#12: a wrong password signed"
[ -e pfx-wrong.exe ] && fail "PKCS#12: a wrong password left a file"

# The token: the key by URI with the certificate from a file, then both from the token.
unset TIDEWAR_SIGN_PFX TIDEWAR_SIGN_PASSWORD
export TIDEWAR_SIGN_KEY="$token_key" TIDEWAR_SIGN_CERT="$scratch/cert.pem" TIDEWAR_SIGN_PKCS11_MODULE=$module
export TIDEWAR_SIGN_PIN=24680
signs token-first || { cat token-first.log; fail "token: signing failed"; }
signs token-second || fail "token: the second signing failed"
cmp -s token-first.exe token-second.exe || fail "token: two signings at $TIDEWAR_SIGN_TIME differ"
verified token-first.exe "SoftHSM key, certificate file"
# The engine comes from the engines folder that `openssl version -e` names: an OpenSSL of this test's that
# names another folder (holding a link to the real engine) gets its engine used.
real_openssl=$(command -v openssl)
real_engines=$(openssl version -e | sed -n 's/^ENGINESDIR: "\(.*\)"$/\1/p')
mkdir -p other-openssl/bin other-openssl/engines
ln -s "$real_engines/pkcs11.so" other-openssl/engines/pkcs11.so
cat >other-openssl/bin/openssl <<EOS
#!/bin/sh
[ "\$*" = "version -e" ] && { echo 'ENGINESDIR: "$scratch/other-openssl/engines"'; exit 0; }
exec "$real_openssl" "\$@"
EOS
chmod +x other-openssl/bin/openssl
PATH="$scratch/other-openssl/bin:$PATH" signs token-engine || { cat token-engine.log; fail "token: signing with the engine openssl names failed"; }
grep -q -- "\"-pkcs11engine\", \"$scratch/other-openssl/engines/pkcs11.so\"" token-engine.trace ||
  fail "token: osslsigncode was not given the engine of the folder openssl names"
verified token-engine.exe "SoftHSM key, the engine openssl names"
TIDEWAR_SIGN_CERT="$token_cert" signs token-cert || { cat token-cert.log; fail "token: signing with its certificate failed"; }
verified token-cert.exe "SoftHSM key and certificate"
TIDEWAR_SIGN_PIN=13579 signs token-wrong && fail "token: a wrong PIN signed"
[ -e token-wrong.exe ] && fail "token: a wrong PIN left a file"
TIDEWAR_SIGN_PFX="$scratch/throwaway.pfx" signs two-keys && fail "both a PKCS#12 file and a token key signed"

# No program started while signing saw the password or the PIN among its arguments.
for trace in *.trace; do
  grep -E 'execve\(' "$trace" | grep -qE 'throwaway-password|24680|13579|"wrong"' && fail "$trace: a secret on a command line"
done

# The SoftHSM steps of docs/releasing.md, as a maintainer runs them in a clean shell at the repository's
# root: here a folder laid out alike, with the executable under test where the steps look for it.
guide=$scratch/guide
mkdir -p "$guide/build/win32" "$guide/cmake" "$guide/tmp"
ln -s "$exe" "$guide/build/win32/TidewarUpdate.exe"
ln -s "$sign" "$guide/cmake/sign-exe"
awk '/^### Trying the token route/ { found = 1 } found && /^```sh$/ { inside = 1; next } inside && /^```$/ { exit } inside' \
  "$source_dir/docs/releasing.md" >guide-steps.sh
if [ ! -s guide-steps.sh ]; then
  fail "docs/releasing.md has no SoftHSM steps under \"### Trying the token route\""
elif ! (cd "$guide" && env -i PATH="$PATH" HOME="$scratch" TMPDIR="$guide/tmp" sh -eu "$scratch/guide-steps.sh") \
  >guide-steps.log 2>&1; then
  cat guide-steps.log
  fail "the SoftHSM steps of docs/releasing.md failed"
elif ! grep -q "Signature verification: ok" guide-steps.log; then
  cat guide-steps.log
  fail "the SoftHSM steps of docs/releasing.md did not verify their signature"
else
  echo "verified: the SoftHSM steps of docs/releasing.md, run as written ($(grep -c . guide-steps.sh) lines)"
fi

# The install: signed whether or not the executable was linked in this run, and twice in a row.
unset TIDEWAR_SIGN_KEY TIDEWAR_SIGN_CERT TIDEWAR_SIGN_PKCS11_MODULE TIDEWAR_SIGN_PIN
export TIDEWAR_SIGN_PFX="$scratch/throwaway.pfx" TIDEWAR_SIGN_PASSWORD=throwaway-password
for round in first second; do
  if cmake --install "$build_dir" --prefix "$scratch/installed" >"install-$round.log" 2>&1; then
    verified installed/TidewarUpdate.exe "installed, $round install without a link"
    mkdir -p "unzipped-$round"
    (cd "unzipped-$round" && unzip -q -o ../installed/TidewarUpdate-1.3.3.zip && sha256sum -c --quiet SHA256SUMS) ||
      fail "$round install: the zip's checksums do not hold"
    cmp -s installed/TidewarUpdate.exe "unzipped-$round/TidewarUpdate.exe" || fail "$round install: the zip holds another executable"
  else
    cat "install-$round.log"
    fail "$round install with signing asked for failed"
  fi
done
TIDEWAR_SIGN_PASSWORD=wrong cmake --install "$build_dir" --prefix "$scratch/refused" >install-refused.log 2>&1 &&
  fail "an install whose signing failed succeeded"
tr -s ' \n' ' ' <install-refused.log | grep -q "Signing .* failed: the release folder holds no executable" || { cat install-refused.log; fail "the failed install did not say why"; }
for left in TidewarUpdate.exe TidewarUpdate-1.3.3.zip TidewarUpdate-1.3.3.zip.sha256; do
  [ -e "refused/$left" ] && fail "an install whose signing failed left $left"
done

[ $status -eq 0 ] && { echo "signing checks passed"; rm -rf "$scratch"; }
exit $status
