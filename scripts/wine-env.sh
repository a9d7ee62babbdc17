# Sourced by the run and test scripts: a virtual display when there is none, and the
# project's own Wine prefix, created on first use. When the project's Wine server is
# already up (QUARTZLOOM started by an earlier run still open), it is used as it is, on
# that run's display, and left running at the end.
here=${here:?}
export WINEPREFIX=${WINEPREFIX:-$here/build/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
ql_xvfb_pid=
ql_display_file=$WINEPREFIX/.ql-display
ql_server_was_up=
if [ -f "$WINEPREFIX/system.reg" ] && wineserver -k0 2>/dev/null; then
  ql_server_was_up=1
fi
if [ -z "${DISPLAY:-}" ] && [ -n "$ql_server_was_up" ] && [ -f "$ql_display_file" ]; then
  display=$(cat "$ql_display_file")
  [ -e "/tmp/.X11-unix/X${display#:}" ] && export DISPLAY=$display
fi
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
# Windows that no window manager manages: with none on the virtual display, Wine would
# wait up to two seconds for the withdrawal of every managed window that closes. The
# tray test keeps managed windows: Wine shows no pop-up menu for a hidden unmanaged one.
if ! grep -qs 'AppDefaults\\\\bars_test.exe\\\\X11 Driver' "$WINEPREFIX/user.reg"; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\AppDefaults\bars_test.exe\X11 Driver' /v Managed /d Y /f >/dev/null 2>&1 || true
  [ -n "$ql_server_was_up" ] || wineserver -w
fi
if [ -z "$ql_server_was_up" ]; then
  # A persistent server with Wine's own background processes already running: started
  # from a test instead, they would hold that test's output open until they end.
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  mkdir -p "$WINEPREFIX" && printf '%s\n' "$DISPLAY" > "$ql_display_file"
fi
ql_wine_cleanup() {
  if [ -z "$ql_server_was_up" ]; then
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$ql_xvfb_pid" ] && kill "$ql_xvfb_pid" 2>/dev/null || true
  fi
  return 0
}
