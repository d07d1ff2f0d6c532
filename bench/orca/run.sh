#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The semafor developers
# SPDX-License-Identifier: MIT

# What Orca says of the program, and when: a desktop session of its own (Xvfb, a session bus,
# the accessibility bus, PulseAudio with a null sink so that speech takes its real time,
# speech-dispatcher with espeak-ng, Orca), the program in it, used from the keyboard:
#   Space (start), 30 s of cycling, Tab Space (stop), 8 s;
#   Shift+Tab Space (start), Tab Space the moment Orca is handed the first announcement, 8 s;
#   Shift+Tab Space (start), 4 s, Tab Space (stop), 8 s.
# Then a table of every utterance: when it was queued, began and ended, and whether it was said
# whole, cut short or dropped (bench/orca/speech.py).
#   bench/orca/run.sh PROGRAM OUTDIR
# What it needs comes with `bash scripts/setup --orca`.
set -u
program=$(realpath "$1")
out=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")
rm -rf "$out"
mkdir -p "$out/home" "$out/run"
chmod 700 "$out/run"
export HOME=$out/home XDG_RUNTIME_DIR=$out/run LANG=C.UTF-8
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$out/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$out/display")
eval "$(dbus-launch --sh-syntax)"
launcher=$(command -v at-spi-bus-launcher || ls /usr/libexec/at-spi-bus-launcher)
"$launcher" --launch-immediately >/dev/null 2>&1 &
pulseaudio -n --daemonize=no --exit-idle-time=-1 --load=module-null-sink \
    --load=module-native-protocol-unix >"$out/pulse.log" 2>&1 &
mkdir -p "$HOME/.config/speech-dispatcher"
cat >"$HOME/.config/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "pulse"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultLanguage "sk"
LogLevel 5
LogDir "$out"
CONF
sleep 2
orca --debug-file="$out/orca.debug" >"$out/orca.out" 2>&1 &
sleep 6
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$out/program.out" 2>&1 &
app=$!
sleep 3
xdotool windowfocus --sync "$(xdotool search --name Form1 | head -1)"
sleep 3

# Whether Orca was handed an announcement of a lamp since the given time of day.
said_since() {
    grep -o "^[0-9:.]* - SPEECH OUTPUT: '[^']*Svieti" "$out/orca.debug" | cut -d' ' -f1 \
        | awk -v since="$1" '$1 > since { found = 1 } END { exit !found }'
}
xdotool key space
sleep 30
xdotool key Tab space
sleep 8
since=$(date +%H:%M:%S.%N)
xdotool key shift+Tab space
for _ in $(seq 500); do said_since "$since" && break; sleep 0.01; done
xdotool key Tab space
sleep 8
xdotool key shift+Tab space
sleep 4
xdotool key Tab space
sleep 8

kill "$app"
sleep 1
pkill -f "orca --debug-file=$out/orca.debug"
pkill -u "$(id -u)" -f speech-dispatcher
kill "$xvfb" "$DBUS_SESSION_BUS_PID" 2>/dev/null
pkill -f "pulseaudio -n --daemonize=no" 
wait 2>/dev/null
grep "SPEECH OUTPUT" "$out/orca.debug" | sed 's/{.*//' >"$out/orca.said"
python3 "$here/speech.py" "$out/speech-dispatcher.log" | tee "$out/speech.txt"
grep -c keyEventError "$out/program.out" | sed 's/^/keyEventError lines on the terminal: /'
