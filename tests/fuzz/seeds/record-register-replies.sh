#!/usr/bin/env bash
# Writes seeds for the register job target from real conversations: regsim answers
# tillwise-cli over UDP with the protocol log on, and the replies of each job are packed as
# the target reads them (job byte, model byte, then each reply with a two-byte length).
# Usage: record-register-replies.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
work=$(mktemp -d)
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$out"
cd "$work"
export TILLWISE_HOME="$work/home" TILLWISE_BIN_DIR="$build" QT_QPA_PLATFORM=offscreen
cli="$build/apps/tillwise-cli"
port=$((40000 + RANDOM % 20000))
"$build/tools/regsim" --udp "127.0.0.1:$port" --memory 16384 >/dev/null 2>&1 &
sim=$!
sleep 1
"$cli" new app.vcc >/dev/null
link=(--wan "127.0.0.1:$port" --yes)
# The target's job list: receive 0, backup 2, info 3, report 4, clock 5, send 6,
# restore 8 (changes 7 and the PLU receive 1 are reached from these by the job byte).
record() {
    local job=$1 name=$2
    shift 2
    rm -f log
    TILLWISE_PROTOCOL_LOG="$work/log" "$cli" "$@" "${link[@]}" >"$work/out" 2>&1 || true
    if [ ! -f log ]; then
        echo "$name: no conversation: $(tail -1 "$work/out")" >&2
        return
    fi
    python3 - "$job" log "$out/$name" <<'PY'
import sys
job, log, target = int(sys.argv[1]), sys.argv[2], sys.argv[3]
seed = bytearray([job, 0])
for line in open(log, encoding="utf-8"):
    parts = line.split("  ")
    if len(parts) < 3 or not parts[0].split(" ")[-2:-1] == ["<"]:
        continue
    data = bytes.fromhex(parts[1])
    seed += len(data).to_bytes(2, "little") + data
open(target, "wb").write(seed)
PY
}
record 6 install install app.vcc
record 6 send send app.vcc
record 0 receive receive back.vcc
record 2 backup backup memory.vbu
record 8 restore restore memory.vbu
record 3 info info
record 4 report report app.vcc --report 1 --out reports
record 5 clock clock
ls -l "$out"
