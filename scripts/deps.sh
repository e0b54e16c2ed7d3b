#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need and the machine lacks.
# Each line of the table below: a package, and a file, command or Python module whose presence shows
# it is installed.
# Run by scripts/example.sh and scripts/test.sh; quiet when nothing is missing.
set -euo pipefail

packages=(
  # package              installed when this exists
  "cmake                 cmd:cmake"
  "g++                   cmd:g++"
  "libcli11-dev          file:/usr/include/CLI/CLI.hpp"
  "nlohmann-json3-dev    file:/usr/include/nlohmann/json.hpp"
  "libgraphviz-dev       file:/usr/include/graphviz/gvc.h"
)
# The test command also needs GoogleTest and Python 3 (the end-to-end cases); the main command
# needs neither.
if [ "${1:-}" = "--tests" ]; then
  packages+=(
    "libgtest-dev        file:/usr/include/gtest/gtest.h"
    "python3             cmd:python3"
    # the translated programs are compiled and run by the round-trip tests
    "gnucobol            cmd:cobc"
    "python3-jsonschema  py:jsonschema"
    "chromium            cmd:chromium"
    "chromium-driver     cmd:chromedriver"
  )
fi

missing=()
for row in "${packages[@]}"; do
  read -r pkg probe <<<"$row"
  case $probe in
    cmd:*) command -v "${probe#cmd:}" >/dev/null 2>&1 || missing+=("$pkg") ;;
    file:*) [ -e "${probe#file:}" ] || missing+=("$pkg") ;;
    py:*) python3 -c "import ${probe#py:}" >/dev/null 2>&1 || missing+=("$pkg") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo=(sudo); else
    echo "error: these packages are missing and this user cannot install them: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1; then
  "${sudo[@]}" apt-get update >/dev/null 2>&1 || true
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" >&2 || {
    echo "error: could not install: ${missing[*]}" >&2
    exit 1
  }
fi
