#!/bin/sh
# Publishes the message areas of a board as a web page's data, from cron every hour:
#
#   0 * * * *  /usr/local/bin/hourly-page.sh /home/bbs/msgs /var/www/html/bbs
#
# hourly-page.sh AREAS PAGE [OPTION...] lists every area (*.DAT) of the directory AREAS into
# PAGE/areas.json and PAGE/areas.csv, from one reading of the areas; the options
# (--nodelist=FILE, say) are passed on. Each file is replaced whole once every area has been
# read. An area or node list that cannot be read for the moment does not stop the page (-k):
# it is left out, its diagnostic goes to standard error, which cron mails, and the status is
# 3; any other failure leaves the last page as it was.
# QUORVANE names the program (by default quorvane, found on PATH).
set -eu
usage="usage: hourly-page.sh AREAS PAGE [OPTION...]"
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
page=$(cd "$2" && pwd)  # before the cd below, so that a relative PAGE still names it
cd "$1"
shift 2
quorvane=${QUORVANE:-quorvane}
for area in *.DAT; do
  [ -e "$area" ] || { echo "hourly-page.sh: no area (*.DAT) in $PWD" >&2; exit 1; }
  break
done
"$quorvane" -k -o "$page/areas.json" -o "$page/areas.csv" "$@" -- *.DAT
