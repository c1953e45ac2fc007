#!/usr/bin/env bash
# Measures Velresp's server core against nginx serving the same interface page, in one run:
#   bench/wrk-compare.sh BUILD-DIR [SECONDS] [VELRESP-PORT] [NGINX-PORT]
# GET and POST, each with "Connection: close" and as plain requests (neither server keeps a
# connection alive, so every request opens a new one), then GET and POST while 9,968 silent
# connections are held open, so that the server holds 10,000 connections at once.
# VELRESP_BASELINE=OTHER-BUILD-DIR also runs that build's velresp_serve_bench (an earlier
# revision) in the same run, on VELRESP-PORT + 2.
# Needs wrk, nginx, curl and python3 (tools/install-deps.sh) and a build with VELORA_BENCH on.
set -euo pipefail
build="$(cd "$1" && pwd)"; seconds="${2:-10}"; vport="${3:-18480}"; nport="${4:-18481}"
bport=$((vport + 2))
baseline="${VELRESP_BASELINE:+$(cd "$VELRESP_BASELINE" && pwd)}"
threads=4; connections=32; silent=9968
idleSeconds=$(( seconds < 6 ? seconds : 6 )) # within the 10-second header limit of the silent ones
work="$(mktemp -d)"; chmod 755 "$work"
cleanup() {
  for pid in ${hpid:-} ${vpid:-} ${bpid:-} ${npid:-}; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A 20-question interface page laid out as Velora generates it.
mkdir -p "$work/www" "$work/out" "$work/out-baseline"; chmod 755 "$work/www"
{
  printf '<HTML>\r\n\t<HEAD>\r\n\t\t<TITLE>Velora Questionnaire Input Form</TITLE>\r\n\t</HEAD>\r\n'
  printf '\t<BODY BGCOLOR="#FFFFFF" ONLOAD="javascript:document.veloraForm.VL00001.focus();">\r\n'
  printf '\t<FORM NAME="veloraForm" METHOD="POST" ACTION="http://127.0.0.1:%s">\r\n' "$vport"
  printf '\t\t<TABLE WIDTH="100%%" CELLPADDING="0" CELLSPACING="0">\r\n'
  printf '\t\t<INPUT TYPE="HIDDEN" NAME="VELORA-SURVEY-FILE-V1-KRV" VALUE="VELORA-SURVEY-FILE-V1-KRV">\r\n'
  for n in $(seq -w 1 20); do
    printf '\t\t<TR>\r\n\t\t\t<TD VALIGN="TOP" ALIGN="RIGHT" WIDTH="49%%">\r\n\t\t\t\tQuestion number %s of the survey?\r\n\t\t\t</TD>\r\n' "$n"
    printf '\t\t\t<TD VALIGN="TOP" ALIGN="LEFT" WIDTH="49%%">\r\n\t\t\t<INPUT TYPE="HIDDEN" NAME="ID000%s" VALUE="Q%s">\r\n' "$n" "$n"
    printf '\t\t\t<INPUT TYPE="TEXT" NAME="VL000%s" MAXLENGTH="200" SIZE="30">\r\n\t\t\t</TD>\r\n\t\t</TR>\r\n' "$n"
  done
  printf '\t\t</TABLE>\r\n\t\t<INPUT TYPE="SUBMIT" NAME="SUBMIT" VALUE="Submit Questionnaire">\r\n\t</FORM>\r\n\t</BODY>\r\n</HTML>\r\n'
} > "$work/www/form.html"
chmod 644 "$work/www/form.html"

# A 20-field form post: the identification field, 9 ID/VL pairs and SUBMIT; with and without
# "Connection: close".
body="VELORA-SURVEY-FILE-V1-KRV=VELORA-SURVEY-FILE-V1-KRV"
for n in 1 2 3 4 5 6 7 8 9; do body="$body&ID0000$n=Q$n&VL0000$n=answer+number+$n+%C3%A9"; done
body="$body&SUBMIT=Submit+Questionnaire"
cat > "$work/post-plain.lua" <<LUA
wrk.method = "POST"
wrk.body = "$body"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA
{ cat "$work/post-plain.lua"; echo 'wrk.headers["Connection"] = "close"'; } > "$work/post.lua"

# nginx answers a POST to a static page with 405; here it serves the page instead, after reading
# the body (it writes no file).
cat > "$work/nginx.conf" <<NGINX
worker_processes auto;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
daemon off;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_timeout 0;
  client_body_temp_path $work/nginx-body;
  proxy_temp_path $work/nginx-proxy;
  fastcgi_temp_path $work/nginx-fastcgi;
  uwsgi_temp_path $work/nginx-uwsgi;
  scgi_temp_path $work/nginx-scgi;
  types { text/html html; }
  server {
    listen 127.0.0.1:$nport;
    root $work/www;
    location / { index form.html; error_page 405 =200 \$uri; }
  }
}
NGINX

# Connects and says nothing, holding every connection until it is killed.
cat > "$work/silent.py" <<'PY'
import resource, signal, socket, sys
port, count = int(sys.argv[1]), int(sys.argv[2])
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, count + 256) if hard != resource.RLIM_INFINITY else count + 256, hard))
held = [socket.create_connection(("127.0.0.1", port)) for _ in range(count)]
print("holding", len(held), flush=True)
signal.pause()
PY

"$build/bin/velresp_serve_bench" "$vport" "$work/www/form.html" "$work/out" > "$work/velresp.log" 2>&1 & vpid=$!
if [ -n "$baseline" ]; then
  "$baseline/bin/velresp_serve_bench" "$bport" "$work/www/form.html" "$work/out-baseline" > "$work/baseline.log" 2>&1 & bpid=$!
fi
nginx -c "$work/nginx.conf" -p "$work" 2> "$work/nginx.log" & npid=$!
sleep 1
serves() { curl -fsS "$@" | cmp -s - "$work/www/form.html"; }
serves "http://127.0.0.1:$vport/" || { echo "Velresp does not serve the page"; cat "$work/velresp.log"; exit 1; }
serves "http://127.0.0.1:$nport/" || { echo "nginx does not serve the page"; cat "$work/nginx.log"; exit 1; }
serves -d "$body" "http://127.0.0.1:$nport/" || { echo "nginx does not answer a POST with the page"; exit 1; }
[ -z "$baseline" ] || serves "http://127.0.0.1:$bport/" || { echo "the baseline does not serve the page"; exit 1; }

echo "machine: $(nproc) cores ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)), $(free -g | awk '/^Mem:/ {print $2}') GiB, $(uname -sr)"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "page $(stat -c %s "$work/www/form.html") bytes; POST body ${#body} bytes; wrk -t$threads -c$connections -d${seconds}s"
run() {
  local name="$1"; shift
  echo "== $name"
  wrk --latency "$@" | grep -E "Requests/sec|Non-2xx|Socket errors|requests in|^ +Latency|^ +(50|99)%" | sed 's/^ */   /'
}
for mode in close plain; do
  if [ "$mode" = close ]; then header=(-H "Connection: close"); post="$work/post.lua"; else header=(); post="$work/post-plain.lua"; fi
  echo "---- $( [ "$mode" = close ] && echo 'Connection: close' || echo 'plain requests (no Connection header)')"
  run "GET  nginx" -t$threads -c$connections -d"${seconds}s" "${header[@]}" "http://127.0.0.1:$nport/"
  run "GET  Velresp" -t$threads -c$connections -d"${seconds}s" "${header[@]}" "http://127.0.0.1:$vport/"
  [ -z "$baseline" ] || run "GET  Velresp baseline" -t$threads -c$connections -d"${seconds}s" "${header[@]}" "http://127.0.0.1:$bport/"
  run "POST nginx (body read, page served, no file)" -t$threads -c$connections -d"${seconds}s" -s "$post" "http://127.0.0.1:$nport/"
  run "POST Velresp (20 fields, one response file each)" -t$threads -c$connections -d"${seconds}s" -s "$post" "http://127.0.0.1:$vport/"
  [ -z "$baseline" ] || run "POST Velresp baseline" -t$threads -c$connections -d"${seconds}s" -s "$post" "http://127.0.0.1:$bport/"
done

echo "---- Velresp holding $silent silent connections (plus wrk's $connections: 10,000 at once), Connection: close, ${idleSeconds}s each"
for what in GET POST; do
  python3 "$work/silent.py" "$vport" "$silent" > "$work/silent.log" 2>&1 & hpid=$!
  for _ in $(seq 1 200); do grep -q holding "$work/silent.log" 2>/dev/null && break; sleep 0.1; done
  grep -q holding "$work/silent.log" || { echo "the silent connections could not be opened"; cat "$work/silent.log"; exit 1; }
  if [ "$what" = GET ]; then
    run "GET  Velresp ($(cat "$work/silent.log"))" -t$threads -c$connections -d"${idleSeconds}s" -H "Connection: close" "http://127.0.0.1:$vport/"
  else
    run "POST Velresp ($(cat "$work/silent.log"))" -t$threads -c$connections -d"${idleSeconds}s" -s "$work/post.lua" "http://127.0.0.1:$vport/"
  fi
  kill "$hpid"; wait "$hpid" 2>/dev/null || true; hpid=
  sleep 1
done

echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "response files written: $(find "$work/out" -name '*.vlr' | wc -l)${baseline:+ (baseline: $(find "$work/out-baseline" -name '*.vlr' | wc -l))}"
