#!/bin/sh
# Runs a test beside a Secret Service of its own: a private session bus (dbus-run-session) and
# gnome-keyring-daemon unlocked with a throwaway password fed on stdin, its keyrings in a fresh
# home, so no user's keyring is ever touched. VANTORI_TEST_KEYRING tells the test "ready", or
# why the keyring could not run.
# usage: keyring-session.sh PROGRAM [ARG...]
set -u
if [ "${VANTORI_KEYRING_INSIDE:-}" != 1 ]; then
  if ! command -v dbus-run-session > /dev/null 2>&1; then
    VANTORI_TEST_KEYRING="dbus-run-session is missing (Debian package dbus)" exec "$@"
  fi
  # The bus gets the runtime folder made inside, not one the caller may not have made.
  unset XDG_RUNTIME_DIR
  VANTORI_KEYRING_INSIDE=1 exec dbus-run-session -- sh "$0" "$@"
fi
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export XDG_RUNTIME_DIR="$home/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
if ! command -v gnome-keyring-daemon > /dev/null 2>&1; then
  VANTORI_TEST_KEYRING="gnome-keyring-daemon is missing (Debian package gnome-keyring)"
elif ! od -An -N16 -tx1 /dev/urandom | tr -d ' \n' |
    gnome-keyring-daemon --unlock --components=secrets > "$home/daemon.out" 2>&1; then
  VANTORI_TEST_KEYRING="gnome-keyring-daemon did not start: $(tr '\n' ' ' < "$home/daemon.out")"
else
  # The daemon goes to the background before it holds the bus name and has made its login
  # keyring; a request before then would start a second, locked daemon through the bus's own
  # activation. Wait (10 s at most) until the login collection is there.
  VANTORI_TEST_KEYRING="the keyring daemon's login collection did not appear within 10 s"
  for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Service \
        string:Collections 2> /dev/null | grep -q '/collection/login'; then
      VANTORI_TEST_KEYRING=ready
      break
    fi
    sleep 0.1
  done
fi
export VANTORI_TEST_KEYRING
"$@"
