# Copies the build tests change, sourced by them (. copies.sh).
# copy_sources SOURCE_DIR DEST: the sources as they stand, untracked files that are not ignored included.
copy_sources() {
  rm -rf "$2"
  mkdir -p "$2"
  (cd "$1" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$2")
}
# copy_payloads SOURCE_DIR DEST: the 25 stand-in payload files alone, as a payload folder holds them.
copy_payloads() {
  rm -rf "$2"
  cp -r "$1/payloads" "$2"
  rm "$2/CMakeLists.txt" "$2/catalogue.txt" "$2/releases.txt"
}
