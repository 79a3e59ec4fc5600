#!/usr/bin/env bash
# Checks the signing rules of scripts/build-windows.sh without building:
#  - signing without ZQ_SIGN_TIMESTAMP_URL says in one line that the signatures
#    stop validating when the certificate expires; an operator's build (its own
#    --deployment) with a certificate and no time stamp stops before anything is
#    compiled, unless --no-timestamp is given;
#  - the signing password is out of the environment of every program the build
#    runs (makensis and what it runs included), and reaches the signing of the
#    uninstaller, run by makensis, through a pipe only;
#  - sign-windows-file.sh hands osslsigncode the time-stamp server and reads
#    the password from that pipe (a stand-in osslsigncode records what it got).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
ok() { echo "  ok   $1"; }
bad() { echo "  FAIL $1"; fail=1; }

echo "-- the time-stamp rule"
source scripts/signing-rules.sh
rule() { (unset ZQ_SIGN_TIMESTAMP_URL; [ -z "${url:-}" ] || export ZQ_SIGN_TIMESTAMP_URL=$url; zq_timestamp_rule "$@") >"$work/out" 2>&1; }
expired="the signatures stop validating when the certificate expires"
url="" ; if rule signed 0 0 && [ "$(wc -l <"$work/out")" = 1 ] && grep -q "$expired" "$work/out"; then ok "demo build, no time stamp: one line"; else bad "demo build, no time stamp"; cat "$work/out"; fi
url="" ; if ! rule signed 1 0 && grep -q -- "--no-timestamp" "$work/out"; then ok "operator's build, no time stamp: stops"; else bad "operator's build, no time stamp went on"; cat "$work/out"; fi
url="" ; if rule signed 1 1 && grep -q "$expired" "$work/out"; then ok "operator's build with --no-timestamp: one line, goes on"; else bad "--no-timestamp"; cat "$work/out"; fi
url=http://ts.example ; if rule signed 1 0 && [ ! -s "$work/out" ]; then ok "with ZQ_SIGN_TIMESTAMP_URL: silent"; else bad "with a time-stamp server"; cat "$work/out"; fi
url="" ; if rule unsigned 1 0 && [ ! -s "$work/out" ]; then ok "unsigned: nothing about time stamps"; else bad "unsigned"; cat "$work/out"; fi

echo "-- the operator's build stops before compiling"
if ZQ_SKIP_DEPS=1 ZQ_CHECK_DEPLOYMENT=true ZQ_SIGN_PKCS12=scripts/signing-rules.sh ZQ_SIGN_PASSWORD=throwaway \
   ZQ_SIGN_TIMESTAMP_URL="" bash scripts/build-windows.sh --deployment tests/operator/deployment.ini --out "$work/dist" \
   >"$work/build.log" 2>&1; then
  bad "the build went on"
elif grep -q "a certificate and no time stamp" "$work/build.log" && [ ! -e "$work/dist" ]; then
  ok "stopped, naming ZQ_SIGN_TIMESTAMP_URL and --no-timestamp"
else
  bad "stopped for another reason"; cat "$work/build.log"
fi

echo "-- the password out of the environment, through a pipe to the uninstaller's signing"
# A stand-in makensis: its environment, and what a program it runs reads from the pipe.
cat >"$work/makensis" <<'SH'
#!/usr/bin/env bash
env >"$1/makensis.env"
bash -c 'env >"$1/child.env"; cat "/dev/fd/$ZQ_SIGN_PASSWORD_FD" >"$1/child.password"' _ "$1"
SH
chmod +x "$work/makensis"
(
  export ZQ_SIGN_PASSWORD=throwaway-secret
  zq_take_password
  [ -z "${ZQ_SIGN_PASSWORD+set}" ] && ! env | grep -q throwaway-secret
  zq_with_password_pipe "$work/makensis" "$work"
) && ok "gone from the build's environment" || bad "still in the build's environment"
if ! grep -q throwaway-secret "$work/makensis.env" "$work/child.env"; then ok "not in makensis's environment nor its child's"
else bad "in the environment of makensis or its child"; fi
[ "$(cat "$work/child.password")" = throwaway-secret ] && ok "the child read it from the pipe" || bad "the pipe gave no password"

echo "-- sign-windows-file.sh: time stamp and password pipe"
mkdir -p "$work/bin"
cat >"$work/bin/osslsigncode" <<'SH'
#!/usr/bin/env bash
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case ${args[i]} in
    -readpass) cat "${args[i+1]}" >"$ZQ_FAKE_OUT.password" ;;
    -out) out=${args[i+1]} ;;
    -in) in=${args[i+1]} ;;
  esac
done
echo "$*" >"$ZQ_FAKE_OUT.args"
cp "$in" "$out"
SH
chmod +x "$work/bin/osslsigncode"
echo program >"$work/program.exe"
touch "$work/cert.p12"
(
  export ZQ_SIGN_PASSWORD=pipe-secret ZQ_SIGN_PKCS12="$work/cert.p12" ZQ_SIGN_TIMESTAMP_URL=http://ts.example
  export PATH="$work/bin:$PATH" ZQ_FAKE_OUT="$work/fake"
  zq_take_password
  zq_with_password_pipe bash scripts/sign-windows-file.sh "$work/program.exe"
) || bad "sign-windows-file.sh failed"
[ "$(cat "$work/fake.password" 2>/dev/null)" = pipe-secret ] && ok "password read from the pipe" || bad "password not read"
grep -q -- "-ts http://ts.example" "$work/fake.args" && ok "time stamp from ZQ_SIGN_TIMESTAMP_URL" || bad "no -ts"
! grep -q pipe-secret "$work/fake.args" && ok "password not on the command line" || bad "password on the command line"

[ "$fail" = 0 ] && echo "Signing rules: all checks passed" || { echo "Signing rules: FAILED"; exit 1; }
