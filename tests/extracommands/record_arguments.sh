#!/bin/sh
# A stand-in document opener: appends its arguments and working folder to $VENDRIX_OPENER_LOG.
{
  printf 'call\n'
  for argument in "$@"; do printf 'arg:%s\n' "$argument"; done
  printf 'cwd:%s\n' "$(pwd)"
} >> "$VENDRIX_OPENER_LOG"
