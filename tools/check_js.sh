#!/usr/bin/env bash
# The page's JavaScript (web/): formatted as web/.prettierrc.json lays it out and linted
# by the rules of web/eslint.config.mjs, with the versions web/package-lock.json pins,
# installed with npm ci into build/js.  With --fix, formats the files in place.
set -euo pipefail
cd "$(dirname "$0")/.."
tools=build/js
if ! cmp -s web/package-lock.json "$tools/package-lock.json"; then
    mkdir -p "$tools"
    cp web/package.json web/package-lock.json "$tools"/
    (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error)
fi
# The configuration beside the tools, so that its imports find them.
cp web/eslint.config.mjs "$tools"/
cd web
if [ "${1:-}" = --fix ]; then
    "../$tools/node_modules/.bin/prettier" --write "**/*.{js,mjs}"
else
    "../$tools/node_modules/.bin/prettier" --check "**/*.{js,mjs}"
fi
"../$tools/node_modules/.bin/eslint" --config "../$tools/eslint.config.mjs" .
