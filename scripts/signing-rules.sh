# The signing rules of the Windows build, sourced by scripts/build-windows.sh
# (and checked by scripts/check-signing-rules.sh without a build).

# A signature without an RFC 3161 time stamp stops validating when the
# certificate expires. With ZQ_SIGN_TIMESTAMP_URL every signature gets one.
# Without it: one line saying so; an operator's build (its own settings)
# stops before anything is compiled, unless it was given --no-timestamp.
#   zq_timestamp_rule SIGNING(signed|unsigned) OPERATOR(0|1) NO_TIMESTAMP(0|1)
zq_timestamp_rule() {
  local signing=$1 operator=$2 no_timestamp=$3
  [ "$signing" = signed ] && [ -z "${ZQ_SIGN_TIMESTAMP_URL:-}" ] || return 0
  if [ "$operator" = 1 ] && [ "$no_timestamp" != 1 ]; then
    echo "build-windows: a certificate and no time stamp: set ZQ_SIGN_TIMESTAMP_URL (the certificate issuer's time-stamp server), or give --no-timestamp to sign without one" >&2
    return 1
  fi
  echo "build-windows: no time stamp (ZQ_SIGN_TIMESTAMP_URL unset): the signatures stop validating when the certificate expires"
}

# The signing password is taken out of the environment at once, so that no
# program the build runs (cmake, the compilers, makensis and the scripts it
# runs) inherits it; it is kept in this shell only.
zq_take_password() {
  zq_sign_password=${ZQ_SIGN_PASSWORD-}
  zq_has_password=${ZQ_SIGN_PASSWORD+set}
  unset ZQ_SIGN_PASSWORD
}

# Runs a command with the password readable once from a pipe whose descriptor
# is ZQ_SIGN_PASSWORD_FD (scripts/sign-windows-file.sh reads it there), never
# in its environment. makensis runs the uninstaller's signing through this.
#   zq_with_password_pipe COMMAND...
zq_with_password_pipe() {
  if [ -z "${zq_has_password:-}" ]; then "$@"; return; fi
  local fd rc=0
  exec {fd}< <(printf '%s' "$zq_sign_password")
  ZQ_SIGN_PASSWORD_FD=$fd "$@" || rc=$?
  exec {fd}<&-
  return "$rc"
}
