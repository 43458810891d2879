#!/bin/sh
# Runs engine_outputs.py; exits 77 (skipped) when python3 is missing.
# Usage: engine_outputs.sh VELLUMORA_CLI VELLUMORA_GEN_DOCS CORPUS_DIR [--update] [--jobs N]
if ! command -v python3 >/dev/null 2>&1; then
    echo "SKIP: python3 is not installed"
    exit 77
fi
exec python3 "$(dirname "$0")/engine_outputs.py" "$@"
