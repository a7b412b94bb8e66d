# Copies the build tests change, sourced by them (. copies.sh).
# copy_sources SOURCE_DIR DEST: the sources as they stand, untracked files that are not ignored included.
copy_sources() {
  rm -rf "$2"
  mkdir -p "$2"
  (cd "$1" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$2")
}
# copy_sources_keeping_build SOURCE_DIR DEST: the same, over DEST's build folder of an earlier run, each file
# with its time, so that a build there rebuilds only what changed since.
copy_sources_keeping_build() {
  if [ -d "$2/build" ]; then mv "$2/build" "$2.build"; fi
  rm -rf "$2"
  mkdir -p "$2"
  (cd "$1" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp -p --parents -t "$2")
  if [ -d "$2.build" ]; then mv "$2.build" "$2/build"; fi
}
# copy_payloads SOURCE_DIR DEST: the 25 stand-in payload files alone, as a payload folder holds them, each
# with its time.
copy_payloads() {
  rm -rf "$2"
  cp -rp "$1/payloads" "$2"
  rm "$2/CMakeLists.txt" "$2/catalogue.txt" "$2/releases.txt"
}
