#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, when missing,
# or the packages named as arguments; with the former, also the de_DE.UTF-8
# locale, in which a test reads numbers.
# A fresh machine may be running its first updates and hold the package
# manager's locks: this waits for them, at most lockWait seconds, instead of failing.
set -euo pipefail
packages=(cmake ninja-build g++ pkgconf libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev nlohmann-json3-dev libpugixml-dev libzip-dev zipcmp zipmerge ziptool
  libmsgsl-dev libfmt-dev libcpp-httplib-dev libfltk1.3-dev fluid libutfcpp-dev libcli11-dev
  xvfb xauth x11-apps imagemagick ccache zip python3 locales)
# Packages named as arguments (the fuzz build's compiler and runtime) are
# checked in place of the list.
default_list=1
if (($#)); then packages=("$@"); default_list=0; fi
lockWait=600
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ((${#missing[@]})); then
  # apt-get waits for dpkg's lock itself with this option.
  aptGet() { $sudo env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lockWait" "$@"; }
  # The package lists' lock has no time-out of its own: try again while
  # another apt holds it.
  waited=0
  until output=$(aptGet update -qq 2>&1); do
    if ! grep -q "Could not get lock" <<<"$output" || ((waited >= lockWait)); then
      printf '%s\n' "$output" >&2
      exit 1
    fi
    ((waited)) || echo "deps.sh: another apt holds the package lists, waiting for it ..." >&2
    sleep 5
    waited=$((waited + 5))
  done
  [ -z "$output" ] || printf '%s\n' "$output"
  aptGet install -y --no-install-recommends "${missing[@]}"
fi
# The stand file reader's test reads numbers in a locale with a decimal comma.
locale=de_DE.UTF-8
if ((default_list)) && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  # locale-gen builds what /etc/locale.gen lists, so the locale stays when it runs again.
  if grep -q "^# *$locale UTF-8" /etc/locale.gen; then
    $sudo sed -i "s/^# *$locale UTF-8/$locale UTF-8/" /etc/locale.gen
  elif ! grep -q "^$locale UTF-8" /etc/locale.gen; then
    echo "$locale UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen >/dev/null
  locale -a | grep -qix 'de_DE\.utf-\?8' || { echo "deps.sh: could not generate the $locale locale" >&2; exit 1; }
fi
