#!/bin/sh
# Signs copies of the executable with cmake/sign-exe and a throwaway certificate made here with openssl,
# verifies the signature with osslsigncode, and checks that two signings at the same fixed time give the
# same bytes and that a wrong password signs nothing.
# signing.sh SOURCE_DIR EXE SCRATCH
set -u
source_dir=$1 exe=$2 scratch=$3
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch" || exit 1

openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem -days 2 -subj "/CN=Tidewar Test Signing" \
  -addext "extendedKeyUsage=codeSigning" -addext "keyUsage=digitalSignature" >openssl.log 2>&1 ||
  { cat openssl.log; fail "openssl could not make a certificate"; }
openssl pkcs12 -export -out throwaway.pfx -inkey key.pem -in cert.pem -passout pass:throwaway-password \
  >>openssl.log 2>&1 || { cat openssl.log; fail "openssl could not make the PKCS#12 file"; }

export TIDEWAR_SIGN_PFX="$scratch/throwaway.pfx" TIDEWAR_SIGN_PASSWORD=throwaway-password
export TIDEWAR_SIGN_TIME=$(date +%s)
for copy in first second; do
  "$source_dir/cmake/sign-exe" "$exe" "$copy.exe" >"sign-$copy.log" 2>&1 || { cat "sign-$copy.log"; fail "signing failed"; }
done
cat sign-first.log
cmp first.exe second.exe || fail "two signings at the same time differ"
echo "two signings at $TIDEWAR_SIGN_TIME are identical: $(sha256sum first.exe | cut -c1-64)"
cmp -s "$exe" first.exe && fail "the signed copy is the unsigned executable"

osslsigncode verify -CAfile cert.pem -in first.exe >verify.log 2>&1
verified=$?
cat verify.log
[ $verified -eq 0 ] || fail "osslsigncode verify failed"
grep -q "Signature verification: ok" verify.log || fail "verify did not report a good signature"
# osslsigncode 2.5 prints the current and the calculated PE checksum; later versions print one
# "PE checksum" when the two agree and both only when they differ.
current=$(sed -n 's/^\(Current \)\{0,1\}PE checksum *: *//p' verify.log)
calculated=$(sed -n 's/^Calculated PE checksum *: *//p' verify.log)
[ -n "$current" ] && [ "$current" = "${calculated:-$current}" ] || fail "PE checksum $current, calculated $calculated"

TIDEWAR_SIGN_PASSWORD=wrong "$source_dir/cmake/sign-exe" "$exe" wrong.exe >wrong.log 2>&1 && fail "a wrong password signed"
[ -e wrong.exe ] && fail "a wrong password left a file"
echo "signing checks passed"
