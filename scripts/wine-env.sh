# Sourced by the run and test scripts: a virtual display when there is none, and the
# project's own Wine prefix, created on first use.
here=${here:?}
export WINEPREFIX=${WINEPREFIX:-$here/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
ql_xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 130); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || { display=:$n; break; }
  done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  ql_xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X${display#:} ] && break; sleep 0.1; done
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
# A persistent server with Wine's own background processes already running: started
# from a test instead, they would hold that test's output open until they end.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
ql_wine_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$ql_xvfb_pid" ] && kill "$ql_xvfb_pid" 2>/dev/null || true
}
