#!/usr/bin/env bash
# Measures Velresp's server core against nginx serving the same interface page, and Velresp's
# POSTs against the same file work done by a plain program, all in one run:
#   bench/wrk-compare.sh BUILD-DIR [SECONDS] [VELRESP-PORT] [NGINX-PORT]
# ROUNDS=5: rounds of the measurements below, the sides taking turns to go first;
# ROWS=all: "get" or "post" measures only those rows (and not the silent connections);
# POST_CONNECTIONS=64: wrk's connections for the POSTs, as many as the server has POST threads.
# POST_FOLDER=DIR: where the response files and the plain program's files go (a temporary folder
# of its own inside DIR; by default the script's temporary folder): a tmpfs such as /dev/shm
# shows what the server's own work costs when the disk costs nothing.
# Each round measures
#   GET with "Connection: close" (the row that counts: Velresp answers one request per
#   connection), nginx and Velresp;
#   GET as plain requests (no Connection header): nginx keeps the connection alive as it does by
#   default, Velresp closes it after its answer;
#   POST with "Connection: close": Velresp writing one response file each, and the plain
#   program (velresp_filework) doing the same file work with the same 64 threads for the same
#   seconds: a file without a name (O_TMPFILE; where the file system has none, under a temporary
#   name), the bytes of a response file Velresp wrote for this POST, fdatasync, named (linkat, or
#   renamed), the folder synced so that the name is on the disk too (both share one folder sync
#   among the files named while the one before runs);
#   nginx reading the body and writing nothing, as a bound for the HTTP work alone.
#   FOLDER_SYNC=each or none gives the plain program that form of the folder sync instead, to
#   show what the grouping or the name's durability cost (Velresp always groups); FILE_MAKE=named
#   makes the plain program's files under a temporary name and renames them, as Velresp did before.
# Then GET and POST against Velresp while 9,968 silent connections are held open, so that the
# server holds 10,000 connections at once.
# Beside each rate the processor time it took: the server's process (nginx's master and workers),
# the plain program's own, and wrk's as the client's, each divided by the requests or files.
# nginx runs as its users tune it for static files: worker processes by the cores, sendfile,
# tcp_nopush, an open-file cache, a listening socket per worker (reuseport), keep-alive as its
# default. VELRESP_BASELINE=OTHER-BUILD-DIR also runs that build's velresp_serve_bench (an
# earlier revision) on VELRESP-PORT + 2, in every round.
# Needs wrk, nginx, curl and python3 (tools/install-deps.sh) and a build with VELORA_BENCH on.
set -euo pipefail
build="$(cd "$1" && pwd)"; seconds="${2:-10}"; vport="${3:-18480}"; nport="${4:-18481}"
bport=$((vport + 2))
baseline="${VELRESP_BASELINE:+$(cd "$VELRESP_BASELINE" && pwd)}"
rounds="${ROUNDS:-5}"
rows="${ROWS:-all}"
case "$rows" in all|get|post) ;; *) echo "ROWS is all, get or post, not $rows"; exit 2 ;; esac
folderSync="${FOLDER_SYNC:-group}"
threads=4; connections=32; postConnections="${POST_CONNECTIONS:-64}"; fileThreads=64; silent=9968
idleSeconds=$(( seconds < 6 ? seconds : 6 )) # within the 10-second header limit of the silent ones
work="$(mktemp -d)"; chmod 755 "$work"
files="$work"; [ -z "${POST_FOLDER:-}" ] || files="$(mktemp -d -p "$POST_FOLDER")"
cleanup() {
  for pid in ${hpid:-} ${vpid:-} ${bpid:-} ${npid:-}; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work" "$files"
}
trap cleanup EXIT

# A 20-question interface page laid out as Velora generates it.
mkdir -p "$work/www" "$files/out" "$files/out-baseline" "$files/plain"; chmod 755 "$work/www"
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

# nginx as its users tune it for static files. It answers a POST to its static page with 405;
# here it serves the page instead, after reading the body (it writes no file).
cat > "$work/nginx.conf" <<NGINX
worker_processes auto;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
daemon off;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  tcp_nodelay on;
  open_file_cache max=1000 inactive=20s;
  open_file_cache_valid 30s;
  open_file_cache_min_uses 2;
  open_file_cache_errors on;
  client_body_temp_path $work/nginx-body;
  proxy_temp_path $work/nginx-proxy;
  fastcgi_temp_path $work/nginx-fastcgi;
  uwsgi_temp_path $work/nginx-uwsgi;
  scgi_temp_path $work/nginx-scgi;
  types { text/html html; }
  server {
    listen 127.0.0.1:$nport reuseport;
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

"$build/bin/velresp_serve_bench" "$vport" "$work/www/form.html" "$files/out" > "$work/velresp.log" 2>&1 & vpid=$!
if [ -n "$baseline" ]; then
  "$baseline/bin/velresp_serve_bench" "$bport" "$work/www/form.html" "$files/out-baseline" > "$work/baseline.log" 2>&1 & bpid=$!
fi
nginx -c "$work/nginx.conf" -p "$work" 2> "$work/nginx.log" & npid=$!
sleep 1
serves() { curl -fsS "$@" | cmp -s - "$work/www/form.html"; }
serves "http://127.0.0.1:$vport/" || { echo "Velresp does not serve the page"; cat "$work/velresp.log"; exit 1; }
serves "http://127.0.0.1:$nport/" || { echo "nginx does not serve the page"; cat "$work/nginx.log"; exit 1; }
serves -d "$body" "http://127.0.0.1:$nport/" || { echo "nginx does not answer a POST with the page"; exit 1; }
[ -z "$baseline" ] || serves "http://127.0.0.1:$bport/" || { echo "the baseline does not serve the page"; exit 1; }

# One POST to Velresp: its response file is what the plain program writes, byte for byte.
curl -fsS -d "$body" "http://127.0.0.1:$vport/" | grep -q "Thank you for your time." \
  || { echo "Velresp does not answer a POST with the reply page"; exit 1; }
written=("$files"/out/*.vlr)
[ "${#written[@]}" -eq 1 ] && [ -s "${written[0]}" ] || { echo "Velresp wrote no response file for a POST"; exit 1; }
cp "${written[0]}" "$work/template.vlr"
"$build/bin/velresp_filework" "$files/plain" 0.2 1 "$work/template.vlr" > /dev/null
cmp -s "$files/plain/0-0.vlr" "$work/template.vlr" || { echo "the plain program does not write Velresp's file"; exit 1; }

echo "machine: $(nproc) cores ($(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)), $(free -g | awk '/^Mem:/ {print $2}') GiB, $(uname -sr); $(nginx -v 2>&1 | sed 's/^nginx version: //'), wrk $(wrk -v 2>&1 | head -1 | awk '{print $2}')"
echo "response files on: $(df -T "$files" | awk 'NR == 2 {print $1, $2}')"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "page $(stat -c %s "$work/www/form.html") bytes; POST body ${#body} bytes; response file $(stat -c %s "$work/template.vlr") bytes"
echo "GET: wrk -t$threads -c$connections -d${seconds}s; POST: wrk -t$threads -c$postConnections -d${seconds}s; plain program: $fileThreads threads, ${seconds}s, folder sync: $folderSync; $rounds rounds, the sides in turn"

declare -A rates      # row|side -> the rates of the rounds, one a line
declare -A loads      # row -> the load averages as its measurements started
declare -A cpus       # row|side -> the server's (or plain program's) processor us a request, one a line
note() { rates["$1|$2"]+="$3"$'\n'; loads["$1"]+="$4"$'\n'; cpus["$1|$2"]+="$5"$'\n'; }
load1() { cut -d' ' -f1 /proc/loadavg; }
emptyFolder() { find "$1" -mindepth 1 -delete; sync -f "$1"; }
tick="$(getconf CLK_TCK)"
# Processor time in ms of the processes named (every thread), and of this shell's waited-for
# children (wrk), from /proc.
cpuOf() { local ticks=0 pid; for pid in "$@"; do ticks=$((ticks + $(sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'))); done; echo $((ticks * 1000 / tick)); }
childCpu() { sed 's/^.*) //' "/proc/$$/stat" | awk -v t="$tick" '{print ($14 + $15) * 1000 / t}'; }
perRequest() { awk -v ms="$1" -v n="$2" 'BEGIN {if (n > 0) printf "%.0f", ms * 1000 / n; else print 0}'; }
serverPids() { case "$1" in nginx*) echo "$npid" $(pgrep -P "$npid");; *baseline*) echo "$bpid";; *) echo "$vpid";; esac; }

# wrk against one server; ROW and SIDE name the figure.
measure() {
  local row="$1" side="$2"; shift 2
  local load; load="$(load1)"
  local pids; pids="$(serverPids "$side")"
  local before client; before="$(cpuOf $pids)"; client="$(childCpu)"
  local out; out="$(wrk --latency "$@")"
  local used; used=$(( $(cpuOf $pids) - before )); client="$(awk -v a="$(childCpu)" -v b="$client" 'BEGIN {print a - b}')"
  local rate; rate="$(awk '/^Requests\/sec:/ {print $2}' <<< "$out")"
  local count; count="$(awk '/requests in/ {print $1}' <<< "$out")"
  echo "== $row, $side (load average $load): $rate req/s"
  grep -E "Non-2xx|Socket errors|requests in|^ +(50|99)%" <<< "$out" | sed 's/^ */   /'
  echo "   processor a request: server $(perRequest "$used" "$count") us, wrk $(perRequest "$client" "$count") us"
  note "$row" "$side" "$rate" "$load" "$(perRequest "$used" "$count")"
}

postVelresp() {
  emptyFolder "$files/out"
  measure "POST, Connection: close" Velresp -t$threads -c"$postConnections" -d"${seconds}s" -s "$work/post.lua" "http://127.0.0.1:$vport/"
  sleep 0.5
  echo "   response files written: $(find "$files/out" -name '*.vlr' | wc -l)"
}

postPlain() {
  emptyFolder "$files/plain"
  local load; load="$(load1)"
  local out; out="$("$build/bin/velresp_filework" "$files/plain" "$seconds" "$fileThreads" "$work/template.vlr" unique "$folderSync" "${FILE_MAKE:-unnamed}")"
  local rate; rate="$(awk '/^Files\/sec:/ {print $2}' <<< "$out")"
  local cpu; cpu="$(awk '/^Processor:/ {printf "%.0f", $(NF - 3)}' <<< "$out")"
  echo "== POST, Connection: close, plain program (load average $load): $rate files/s"
  grep -v "^Files/sec" <<< "$out" | sed 's/^/   /'
  note "POST, Connection: close" "plain program" "$rate" "$load" "$cpu"
}

for round in $(seq 1 "$rounds"); do
  echo "---- round $round"
  if (( round % 2 )); then getOrder=(nginx Velresp); postOrder=(Velresp plain); else getOrder=(Velresp nginx); postOrder=(plain Velresp); fi
  for mode in close plain; do
    [ "$rows" != post ] || continue
    if [ "$mode" = close ]; then header=(-H "Connection: close"); row="GET, Connection: close"; else header=(); row="GET, plain requests"; fi
    for side in "${getOrder[@]}"; do
      port=$([ "$side" = nginx ] && echo "$nport" || echo "$vport")
      measure "$row" "$side" -t$threads -c$connections -d"${seconds}s" "${header[@]}" "http://127.0.0.1:$port/"
    done
    [ -z "$baseline" ] || measure "$row" "Velresp baseline" -t$threads -c$connections -d"${seconds}s" "${header[@]}" "http://127.0.0.1:$bport/"
  done
  [ "$rows" != get ] || continue
  for side in "${postOrder[@]}"; do
    if [ "$side" = Velresp ]; then postVelresp; else postPlain; fi
  done
  if [ -n "$baseline" ]; then
    emptyFolder "$files/out-baseline"
    measure "POST, Connection: close" "Velresp baseline" -t$threads -c"$postConnections" -d"${seconds}s" -s "$work/post.lua" "http://127.0.0.1:$bport/"
  fi
  measure "POST, Connection: close" "nginx (body read, no file)" -t$threads -c"$postConnections" -d"${seconds}s" -s "$work/post.lua" "http://127.0.0.1:$nport/"
done

[ "$rows" != all ] || echo "---- Velresp holding $silent silent connections (plus wrk's: 10,000 at once), Connection: close, ${idleSeconds}s each"
for what in GET POST; do
  [ "$rows" = all ] || continue
  python3 "$work/silent.py" "$vport" "$silent" > "$work/silent.log" 2>&1 & hpid=$!
  for _ in $(seq 1 200); do grep -q holding "$work/silent.log" 2>/dev/null && break; sleep 0.1; done
  grep -q holding "$work/silent.log" || { echo "the silent connections could not be opened"; cat "$work/silent.log"; exit 1; }
  if [ "$what" = GET ]; then
    measure "GET, $silent silent connections held" Velresp -t$threads -c$connections -d"${idleSeconds}s" -H "Connection: close" "http://127.0.0.1:$vport/"
  else
    emptyFolder "$files/out"
    measure "POST, $silent silent connections held" Velresp -t$threads -c$connections -d"${idleSeconds}s" -s "$work/post.lua" "http://127.0.0.1:$vport/"
  fi
  kill "$hpid"; wait "$hpid" 2>/dev/null || true; hpid=
  sleep 1
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"

# The rates of every row, each round's and their median, and the ratios of the medians.
median() { { grep . || true; } | sort -g | awk '{v[NR] = $1} END {if (NR == 0) print 0; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
range() { sort -g | awk 'NF {v[++n] = $1} END {if (n) printf "%s-%s", v[1], v[n]}'; }
rateOf() { median <<< "${rates["$1|$2"]:-}"; }
echo
echo "| requests | side | rate of each round | median | load average | processor us a request (median) |"
echo "|---|---|---|---|---|---|"
for key in "${!rates[@]}"; do echo "$key"; done | sort | while IFS='|' read -r row side; do
  each="$(grep . <<< "${rates["$row|$side"]}" | awk '{printf "%s%.0f", (NR > 1 ? ", " : ""), $1}')"
  printf '| %s | %s | %s | %.0f | %s | %.0f |\n' "$row" "$side" "$each" "$(rateOf "$row" "$side")" \
    "$(range <<< "${loads["$row"]}")" "$(median <<< "${cpus["$row|$side"]:-}")"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }
echo; echo "Ratios of the medians:"
if [ "$rows" != post ]; then
  echo "GET, Connection: close: Velresp / nginx $(ratio "$(rateOf "GET, Connection: close" Velresp)" "$(rateOf "GET, Connection: close" nginx)")"
  echo "GET, plain requests: Velresp / nginx $(ratio "$(rateOf "GET, plain requests" Velresp)" "$(rateOf "GET, plain requests" nginx)")"
fi
[ "$rows" = get ] || echo "POST: Velresp / plain program $(ratio "$(rateOf "POST, Connection: close" Velresp)" "$(rateOf "POST, Connection: close" "plain program")")"
roundRatios() { paste -d' ' <(grep . <<< "${rates["$1|$2"]:-}") <(grep . <<< "${rates["$1|$3"]:-}") | awk '$2 > 0 {print $1 / $2}'; }
showRatios() {
  local each; each="$(roundRatios "$@")"
  echo "$(awk '{printf "%s%.2f", (NR > 1 ? ", " : ""), $1}' <<< "$each") (median $(median <<< "$each" | awk '{printf "%.2f", $1}'))"
}
byRound=""
[ "$rows" = post ] || byRound="GET, Connection: close $(showRatios "GET, Connection: close" Velresp nginx); GET, plain requests $(showRatios "GET, plain requests" Velresp nginx)"
[ "$rows" = get ] || byRound="${byRound:+$byRound; }POST $(showRatios "POST, Connection: close" Velresp "plain program")"
echo "round by round (each ratio of the same round): $byRound"
