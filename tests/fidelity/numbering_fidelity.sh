#!/bin/sh
# Runs numbering_fidelity.py; exits 77 (skipped) when python3 is missing.
# Usage: numbering_fidelity.sh VELLUMORA_CLI CORPUS_DIR
if ! command -v python3 >/dev/null 2>&1; then
    echo "SKIP: python3 is not installed"
    exit 77
fi
exec python3 "$(dirname "$0")/numbering_fidelity.py" "$@"
