#!/bin/sh
# Keeps a test's private PostgreSQL server, and the folder it lives in, no
# longer than the test: started by PrivateServer with its standard input a
# pipe from the test, it starts and stops the server on the commands read
# there ("start", "stop"; each answered by a line) and, when the pipe closes
# because the test ended or died however it died, stops the server and
# removes the folder. It runs in a session of its own, so that a signal to
# the test's whole process group (as `timeout` and test runners send) reaches
# the test alone, and this shell then cleans up; a signal to this shell
# itself does the same. The server runs under `setpriv --pdeathsig`, so that
# it also stops when this shell is killed outright (its folder then stays).
#
# privateserver.sh FOLDER COMMAND...   (COMMAND runs the server in the foreground)
folder=$1
shift
server=
# A test that died leaves no one to read the answers.
trap '' PIPE

halt() {
    if [ -n "$server" ]; then
        kill -INT "$server" 2>/dev/null # a fast shutdown: transactions roll back
        wait "$server" 2>/dev/null
        echo "privateserver.sh: the server (process $server) ended with status $?" >>"$folder/server.log"
        server=
    fi
}

trap 'halt; rm -rf -- "$folder"; exit 1' TERM HUP INT

while IFS= read -r command; do
    case $command in
    start)
        halt # a server that ended on its own is reaped first
        "$@" </dev/null >>"$folder/server.log" 2>&1 &
        server=$!
        echo "started"
        ;;
    stop)
        halt
        echo "stopped"
        ;;
    esac
done
halt
rm -rf -- "$folder"
