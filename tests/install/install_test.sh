#!/usr/bin/env bash
# scripts/install and scripts/uninstall on a small installation of their own (project/):
# an uninstall given another prefix removes nothing; given the prefix, it removes the files
# and the folders the installation made, and leaves what was there before.
#   install_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "install_test: $*" >&2
  failures=$((failures + 1))
}
tree() { (cd "$1" && find . | sort | tr '\n' ' '); }

cmake -S "$source_dir/tests/install/project" -B "$work/build" >/dev/null
manifest="$work/build/install_manifest.txt"

# A prefix that holds a user's own file and an empty folder before the installation.
prefix="$work/prefix"
mkdir -p "$prefix/bin" "$prefix/include"
echo mine >"$prefix/bin/own-tool"
before=$(tree "$prefix")
"$source_dir/scripts/install" "$work/build" "$prefix" >/dev/null
"$source_dir/scripts/install" "$work/build" "$prefix" >/dev/null # a second time changes nothing
[ "$(grep -c . "$manifest")" -eq 3 ] || fail "the manifest does not list the 3 files: $(cat "$manifest")"
installed=$(tree "$prefix")

status=0
"$source_dir/scripts/uninstall" "$manifest" "$work/other" >/dev/null 2>"$work/other.err" || status=$?
[ "$status" -ne 0 ] || fail "an uninstall given another prefix succeeds"
grep -qF "went to $prefix" "$work/other.err" || fail "an uninstall given another prefix says: $(cat "$work/other.err")"
[ "$(tree "$prefix")" = "$installed" ] || fail "an uninstall given another prefix changed $prefix"
[ ! -e "$work/other" ] || fail "an uninstall given another prefix made it"

"$source_dir/scripts/uninstall" "$manifest" "$prefix" >/dev/null
[ "$(tree "$prefix")" = "$before" ] ||
  fail "after uninstalling, $prefix holds $(tree "$prefix"), not $before as before installing"

# A prefix that did not exist, nor its parent: both go again.
"$source_dir/scripts/install" "$work/build" "$work/new/prefix" >/dev/null
"$source_dir/scripts/uninstall" "$manifest" "$work/new/prefix" >/dev/null
[ ! -e "$work/new" ] || fail "after uninstalling, $work/new is left: $(tree "$work/new")"

[ "$failures" -eq 0 ] || exit 1
echo "install_test: all passed"
