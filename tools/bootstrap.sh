#!/usr/bin/env bash
# Installs every system package that the build, the tests and the program need.
# Does nothing when they are all present already. Must run as root (or with sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-translations-l10n
  libpq-dev postgresql-15 postgresql-contrib postgresql-15-orafce postgresql-plpython3-15 python3-pil
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libjpeg62-turbo-dev zlib1g-dev libxlsxwriter-dev libcups2-dev libtiff-dev cups-daemon cups-client
  locales xvfb xauth python3 python3-openpyxl
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Norwegian locales the program runs under, which the tests use too.
wanted_locales=(nb_NO.UTF-8 nn_NO.UTF-8)
absent_locales=()
for l in "${wanted_locales[@]}"; do
  locale -a 2>/dev/null | grep -qix "${l/UTF-8/utf8}" || absent_locales+=("$l")
done
if ((${#absent_locales[@]})); then
  echo "bootstrap: generating the locales ${absent_locales[*]}"
  for l in "${absent_locales[@]}"; do
    "${sudo_cmd[@]}" sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
    grep -qx "$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi

exit 0
