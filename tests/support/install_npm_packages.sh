#!/bin/sh
# Installs the npm packages that PACKAGE_DIR's package-lock.json pins into
# INSTALL_DIR/node_modules (a build tree, never the source tree), for the
# tests that run under Node.js:
#
#   sh tests/support/install_npm_packages.sh PACKAGE_DIR INSTALL_DIR
#
# Node.js and npm come from Debian's packages nodejs and npm when the machine
# has neither, and not otherwise, since another Node.js package may provide
# them.
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
package_dir="${1:?usage: install_npm_packages.sh PACKAGE_DIR INSTALL_DIR}"
install_dir="${2:?usage: install_npm_packages.sh PACKAGE_DIR INSTALL_DIR}"

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  sh "$root/tools/install-debian-packages.sh" nodejs npm
fi
echo "node $(node --version), npm $(npm --version)"

mkdir -p "$install_dir"
cp "$package_dir/package.json" "$package_dir/package-lock.json" "$install_dir/"
(cd "$install_dir" && npm ci --no-audit --no-fund --loglevel=error)
