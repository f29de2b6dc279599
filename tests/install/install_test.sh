#!/usr/bin/env bash
# Installs the plug-ins from an existing build tree into a temporary home (no build),
# has the hosting test find and load them through the hosts' default folders, installs
# again over an altered install, uninstalls (with the build tree and without it), and does
# the same under another prefix with DESTDIR. A package the build needs that is missing
# stops an install in one line, before anything is built, and nothing runs sudo.
#   install_test.sh <build tree> <vyk_tests_hosting> <built VST3> <built LV2> <built program>
set -euo pipefail
build="$(cd "$1" && pwd)"
hosting="$2"
vst3_src="$3"
lv2_src="$4"
app_src="$5"
root="$(cd "$(dirname "$0")/../.." && pwd)"
export VYK_BUILD_DIR="$build"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home"
mkdir -p "$HOME"
unset LV2_PATH

fail() { echo "FAIL: $*" >&2; exit 1; }

for f in "$vst3_src" "$lv2_src" "$app_src"; do
  [ -e "$f" ] || fail "$f is not built"
done
vst3="$HOME/.vst3/$(basename "$vst3_src")"
lv2="$HOME/.lv2/$(basename "$lv2_src")"
app="$HOME/.local/bin/$(basename "$app_src")"
uri="$(sed -n 's/^<\([^>]*\)>.*/\1/p' "$lv2_src/manifest.ttl" | head -n 1)"

# Runs the hosting test's installed-plug-in cases; $1 = 1 (found) or 0 (not found).
host_scan() {
  local out
  out="$(VYK_INSTALLED_HOME="$HOME" VYK_EXPECT_INSTALLED="$1" "$hosting" \
           --gtest_filter='Formats/InstalledPlugin.*' 2>&1)" || { echo "$out"; fail "hosting scan (expect $1)"; }
  grep -q '\[  PASSED  \] 2 tests' <<<"$out" || { echo "$out"; fail "hosting scan ran no tests (expect $1)"; }
}

# lilv's own scan (LV2_PATH unset: ~/.lv2 and the system folders), where installed.
lv2ls_finds() { command -v lv2ls >/dev/null && lv2ls | grep -qxF "$uri"; }

same_as_built() {
  diff -r "$vst3_src" "$vst3" >/dev/null || fail "$vst3 differs from the build"
  diff -r "$lv2_src" "$lv2" >/dev/null || fail "$lv2 differs from the build"
  cmp -s "$app_src" "$app" || fail "$app differs from the build"
  [ -x "$app" ] || fail "$app is not executable"
}

# Other plug-ins already in the user's folders; they must survive everything below.
mkdir -p "$HOME/.vst3/Other.vst3" "$HOME/.lv2/other.lv2" "$HOME/.local/bin"
touch "$HOME/.vst3/Other.vst3/keep" "$HOME/.lv2/other.lv2/manifest.ttl" "$HOME/.local/bin/other"
others_intact() {
  for f in "$HOME/.vst3/Other.vst3/keep" "$HOME/.lv2/other.lv2/manifest.ttl" "$HOME/.local/bin/other"; do
    [ -e "$f" ] || fail "$f was removed"
  done
}

host_scan 0
if lv2ls_finds; then fail "$uri found before installing"; fi

# Install into the user's folders.
"$root/scripts/install.sh" --no-build >/dev/null
same_as_built
host_scan 1
if command -v lv2ls >/dev/null; then lv2ls_finds || fail "lv2ls does not find $uri"; fi

# Installing again replaces the bundles whole: nothing left over, nothing altered.
touch "$vst3/Contents/stale.so" "$lv2/stale.ttl"
echo altered >"$lv2/manifest.ttl"
"$root/scripts/install.sh" --no-build >/dev/null
same_as_built
others_intact

# Uninstall removes exactly the install.
"$root/scripts/uninstall.sh" >/dev/null
for f in "$vst3" "$lv2" "$app"; do
  [ ! -e "$f" ] || fail "$f is still there after uninstalling"
done
others_intact
host_scan 0
if lv2ls_finds; then fail "$uri still found after uninstalling"; fi

# Without the build tree (deleted, or the checkout's scripts alone) it removes the same.
"$root/scripts/install.sh" --no-build >/dev/null
VYK_BUILD_DIR="$tmp/no-build-tree" "$root/scripts/uninstall.sh" >/dev/null
for f in "$vst3" "$lv2" "$app"; do
  [ ! -e "$f" ] || fail "$f is still there after uninstalling without the build tree"
done
others_intact
[ -d "$HOME/.vst3" ] && [ -d "$HOME/.lv2" ] && [ -d "$HOME/.local/bin" ] || fail "a plug-in folder was removed"

# Another prefix takes the system layout; DESTDIR stages it.
stage="$tmp/stage"
DESTDIR="$stage" "$root/scripts/install.sh" --no-build --prefix /usr >/dev/null
for f in "lib/vst3/$(basename "$vst3")" "lib/lv2/$(basename "$lv2")/manifest.ttl" "bin/$(basename "$app")"; do
  [ -e "$stage/usr/$f" ] || fail "$stage/usr/$f missing"
done
[ ! -e "$vst3" ] && [ ! -e "$lv2" ] && [ ! -e "$app" ] || fail "a staged install wrote into the home folder"
DESTDIR="$stage" "$root/scripts/uninstall.sh" --prefix /usr >/dev/null
leftover="$(find "$stage" -type f)"
[ -z "$leftover" ] || fail "left after uninstalling: $leftover"
DESTDIR="$stage" "$root/scripts/install.sh" --no-build --prefix /usr >/dev/null
DESTDIR="$stage" VYK_BUILD_DIR="$tmp/no-build-tree" "$root/scripts/uninstall.sh" --prefix /usr >/dev/null
leftover="$(find "$stage" -type f)"
[ -z "$leftover" ] || fail "left after uninstalling without the build tree: $leftover"

# A package the build needs is missing (a stand-in dpkg-query says so): one line names
# it, and nothing is configured, built or installed; sudo and apt-get are never called.
fake="$tmp/fake-bin"
mkdir -p "$fake"
cat >"$fake/dpkg-query" <<'FAKE'
#!/bin/sh
for package; do :; done
[ "$package" = "$VYK_MISSING_PACKAGE" ] && exit 1
printf 'install ok installed'
FAKE
for tool in sudo apt-get; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$tool" "$tmp/called" >"$fake/$tool"
done
chmod +x "$fake"/*
for package in libexpat1-dev juce-modules-source; do
  status=0
  PATH="$fake:$PATH" VYK_MISSING_PACKAGE="$package" VYK_BUILD_DIR="$tmp/fresh-build" \
    "$root/scripts/install.sh" >"$tmp/out" 2>"$tmp/err" || status=$?
  [ "$status" -ne 0 ] || fail "install went on without $package"
  [ ! -s "$tmp/out" ] && [ "$(wc -l <"$tmp/err")" -eq 1 ] || { cat "$tmp/out" "$tmp/err"; fail "not one line for $package"; }
  grep -qw -- "$package" "$tmp/err" || { cat "$tmp/err"; fail "the line does not name $package"; }
  [ ! -e "$tmp/fresh-build" ] || fail "a build tree was made without $package"
  [ ! -e "$vst3" ] && [ ! -e "$lv2" ] && [ ! -e "$app" ] || fail "installed without $package"
done
[ ! -e "$tmp/called" ] || fail "called: $(cat "$tmp/called")"

echo "install test passed"
