#!/usr/bin/env bash
# Signs one Windows program in place (Authenticode, SHA-256):
#   scripts/sign-windows-file.sh [--keep COPY] FILE
# With ZQ_SIGN_COMMAND it runs that command with FILE appended (a service's own
# signing: a hardware token, a signing server); else with ZQ_SIGN_PKCS12 (the
# certificate and key) through osslsigncode, the password read from a pipe,
# never on a command line: the pipe whose descriptor ZQ_SIGN_PASSWORD_FD names
# (what scripts/build-windows.sh gives, the password out of the environment),
# else ZQ_SIGN_PASSWORD. ZQ_SIGN_TIMESTAMP_URL adds an
# RFC 3161 time-stamp from that server. SOURCE_DATE_EPOCH, when set, is the
# signing time written in the signature (so that a signature made without a
# time-stamp server is the same bytes each time). --keep COPY also copies the
# signed file to COPY (the installer's uninstaller, which makensis signs in a
# temporary file, is kept that way for checking).
set -euo pipefail
keep=""
if [ "${1:-}" = --keep ]; then keep=${2:?}; shift 2; fi
file=${1:?usage: sign-windows-file.sh [--keep COPY] FILE}

if [ -n "${ZQ_SIGN_COMMAND:-}" ]; then
  # Word-split on purpose: the command may carry its own arguments.
  # shellcheck disable=SC2086
  $ZQ_SIGN_COMMAND "$file"
elif [ -n "${ZQ_SIGN_PKCS12:-}" ]; then
  [ -f "$ZQ_SIGN_PKCS12" ] || { echo "sign: ZQ_SIGN_PKCS12: no file $ZQ_SIGN_PKCS12" >&2; exit 1; }
  [ -n "${ZQ_SIGN_PASSWORD_FD:-}" ] || [ -n "${ZQ_SIGN_PASSWORD+set}" ] ||
    { echo "sign: ZQ_SIGN_PKCS12 is given without ZQ_SIGN_PASSWORD" >&2; exit 1; }
  options=(-pkcs12 "$ZQ_SIGN_PKCS12" -h sha256)
  [ -z "${ZQ_SIGN_TIMESTAMP_URL:-}" ] || options+=(-ts "$ZQ_SIGN_TIMESTAMP_URL")
  [ -z "${SOURCE_DATE_EPOCH:-}" ] || options+=(-time "$SOURCE_DATE_EPOCH")
  signed="$file.signed"
  rm -f "$signed"
  if [ -n "${ZQ_SIGN_PASSWORD_FD:-}" ]; then password=/dev/fd/$ZQ_SIGN_PASSWORD_FD
  else password=<(printf '%s' "$ZQ_SIGN_PASSWORD"); fi
  osslsigncode sign "${options[@]}" -readpass "$password" -in "$file" -out "$signed" >/dev/null ||
    { rm -f "$signed"; echo "sign: osslsigncode could not sign $file" >&2; exit 1; }
  mv -f "$signed" "$file"
else
  echo "sign: give ZQ_SIGN_PKCS12 and ZQ_SIGN_PASSWORD, or ZQ_SIGN_COMMAND" >&2
  exit 1
fi
[ -z "$keep" ] || cp -f "$file" "$keep"
