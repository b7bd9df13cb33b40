#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the console need, when any is missing; with
# arguments, installs those packages instead (when missing). Never prompts: without root it uses
# sudo -n, which fails rather than asks for a password.
set -euo pipefail

packages=(
  cmake ninja-build ccache pkg-config g++
  qt6-base-dev qt6-svg-dev libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
  libxlsxwriter-dev libzip-dev libpq-dev libminizip-dev libcrypto++-dev libsodium-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-zenhei tesseract-ocr tesseract-ocr-chi-sim postgresql xdg-utils man-db python3
)
if [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo -n)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
