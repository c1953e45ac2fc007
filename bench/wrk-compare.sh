#!/usr/bin/env bash
# Measures Velresp's server core against nginx serving the same interface page, without
# keep-alive (every request on a new connection, as Velresp answers one request a connection):
#   bench/wrk-compare.sh BUILD-DIR [SECONDS] [VELRESP-PORT] [NGINX-PORT]
# Needs wrk and nginx (tools/install-deps.sh) and a build with VELORA_BENCH on.
set -euo pipefail
build="$(cd "$1" && pwd)"; seconds="${2:-10}"; vport="${3:-18480}"; nport="${4:-18481}"
threads=4; connections=32
work="$(mktemp -d)"; chmod 755 "$work"
cleanup() {
  [ -n "${vpid:-}" ] && kill "$vpid" 2>/dev/null && wait "$vpid" 2>/dev/null || true
  [ -n "${npid:-}" ] && kill "$npid" 2>/dev/null && wait "$npid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A 20-question interface page laid out as Velora generates it.
mkdir -p "$work/www" "$work/out"; chmod 755 "$work/www"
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

# A 20-field form post: the identification field, 9 ID/VL pairs and SUBMIT.
body="VELORA-SURVEY-FILE-V1-KRV=VELORA-SURVEY-FILE-V1-KRV"
for n in 1 2 3 4 5 6 7 8 9; do body="$body&ID0000$n=Q$n&VL0000$n=answer+number+$n+%C3%A9"; done
body="$body&SUBMIT=Submit+Questionnaire"
cat > "$work/post.lua" <<LUA
wrk.method = "POST"
wrk.body = "$body"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.headers["Connection"] = "close"
LUA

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
    location / { index form.html; }
  }
}
NGINX

"$build/bin/velresp_serve_bench" "$vport" "$work/www/form.html" "$work/out" > "$work/velresp.log" 2>&1 & vpid=$!
nginx -c "$work/nginx.conf" -p "$work" 2> "$work/nginx.log" & npid=$!
sleep 1
curl -fsS "http://127.0.0.1:$vport/" | cmp - "$work/www/form.html" || { echo "Velresp does not serve the page"; cat "$work/velresp.log"; exit 1; }
curl -fsS "http://127.0.0.1:$nport/" | cmp - "$work/www/form.html" || { echo "nginx does not serve the page"; cat "$work/nginx.log"; exit 1; }

echo "machine: $(nproc) cores, $(uname -sr); page $(stat -c %s "$work/www/form.html") bytes; wrk -t$threads -c$connections -d${seconds}s, Connection: close"
run() { echo "== $1"; shift; wrk -t$threads -c$connections -d"${seconds}s" "$@" | grep -E "Requests/sec|Non-2xx|Socket errors|requests in"; }
run "GET  nginx" -H "Connection: close" "http://127.0.0.1:$nport/"
run "GET  Velresp" -H "Connection: close" "http://127.0.0.1:$vport/"
run "POST Velresp (20 fields, one response file each)" -s "$work/post.lua" "http://127.0.0.1:$vport/"
echo "response files written: $(find "$work/out" -name '*.vlr' | wc -l)"
