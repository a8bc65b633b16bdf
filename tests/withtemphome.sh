#!/bin/sh
# Runs one test program with a fresh HOME of its own, removed afterwards, so no
# test reads or leaves settings in the user's folders.
home=$(mktemp -d) || exit 1
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME HOME="$home" "$@"
status=$?
rm -rf "$home"
exit $status
