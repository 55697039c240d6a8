#!/usr/bin/env bash
# Follows the README to the letter, as a new user on a machine without a desktop or a
# printer would: every shell block in order, in a scratch folder that holds what a fresh
# clone and build hold (the build tree as build/, the examples), with a home of its own
# and a bare environment. The host program's two files are saved where the README says.
# Lines that start with ./run are the build this test is part of, and are left out.
#
# usage: follow-readme.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
scratch=$3
readme=$source_dir/README.md

rm -rf "$scratch"
mkdir -p "$scratch/home" "$scratch/hello"
cd "$scratch"
ln -s "$build_dir" build
cp -r "$source_dir/examples" examples
rm -f examples/sales.db examples/*.prn

# The first block of `language` after the heading `section`, without its fences.
block() {
  awk -v section="$1" -v fence="\`\`\`$2" '
    $0 == section { inside = 1; next }
    inside && !open && $0 == fence { open = 1; next }
    open && $0 == "```" { exit }
    open { print }
  ' "$readme"
}
block "## A host in ten lines" cpp >hello/main.cpp
block "## A host in ten lines" cmake >hello/CMakeLists.txt
for f in hello/main.cpp hello/CMakeLists.txt; do
  [ -s "$f" ] || { echo "follow-readme: the README's host section gave no $f" >&2; exit 1; }
done

# Every sh block, in order.
awk '
  $0 == "```sh" { open = 1; next }
  open && $0 == "```" { open = 0; next }
  open && $0 !~ /^\.\/run / { print }
' "$readme" >readme.sh
grep -q 'cmake --install' readme.sh || { echo "follow-readme: the README never installs" >&2; exit 1; }

status=0
env -i HOME="$scratch/home" PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
  bash -euxo pipefail readme.sh >out.txt 2>err.txt || status=$?
if [ "$status" != 0 ]; then
  cat out.txt
  cat err.txt >&2
  echo "follow-readme: a README command failed (exit $status); the last command is the last line starting with +" >&2
  exit 1
fi

# Quiet: no notice of Qt's that the user did not cause.
if grep -v '^+' err.txt | grep -E 'XDG_RUNTIME_DIR|QStandardPaths|propagateSizeHints|qt\.qpa' >&2; then
  echo "follow-readme: Qt notices on the error stream" >&2
  exit 1
fi

# What the commands made is there and reads right.
for f in notes.prn notes.pdf sales.prn sales.pdf grid.png designer.png hello.prn examples/sales.db \
         hello/build/app hello/app-pc home/.local/bin/qmprint; do
  [ -s "$f" ] || { echo "follow-readme: the README's commands made no $f" >&2; exit 1; }
done
expect() {
  grep -qF -- "$1" out.txt || { cat out.txt; echo "follow-readme: the output lacks: $1" >&2; exit 1; }
}
expect "Shopping list"
expect "Made examples/sales.db from examples/sales.sql (the first run)"
expect "TOTAL GENERAL"
expect "Quorvane Trading Co. - confidential"
expect "Hello, dot matrix"
echo "follow-readme: every command of the README worked"
