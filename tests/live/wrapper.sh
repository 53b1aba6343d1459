# The shell the live end-to-end tests run in the terminal: job control, as
# an interactive shell has it; notes in FOLDER the terminal's mode before
# the run, while it is stopped and after it, textvid's process id and exit
# status, and whatever reaches the shell after the run.
# Usage: bash wrapper.sh FOLDER TERM|- TEXTVID ARGUMENT...
set -m
ulimit -c 0
trap : INT   # Ctrl+C is for textvid; the shell goes on to note its status
cd "$1" || exit
[ "$2" != - ] && export TERM="$2"
export LANG=C.UTF-8
shift 2
stty -g > before
sh -c 'echo $$ > pid; exec "$@"' textvid "$@"
status=$?
if [ "$status" = 148 ] || [ "$status" = 147 ]; then   # stopped by Ctrl+Z or SIGSTOP
  stty -g > during
  touch stopped
  while [ ! -e go ]; do sleep 0.05; done
  fg > /dev/null
  status=$?
fi
stty -g > after
# Whatever reaches the shell now, until a second passes without a byte.
stty -icanon -echo min 0 time 10
touch reading
cat > leaked
echo $status > status.new && mv status.new status   # whole when seen
exec sleep 600
