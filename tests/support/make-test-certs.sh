#!/usr/bin/env bash
# Makes the test run's own certificate authorities and server certificates:
#   ca.pem / ca.key            the test CA that tests put in the program's bundle
#   server.pem / server.key    localhost and 127.0.0.1, signed by the test CA
#   otherhost.pem / .key       signed by the test CA, but for another host name
#   rogue-ca.pem, rogue.pem / rogue.key   a CA outside the bundle and its server
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"
[[ -s server.pem && -s rogue.pem && -s otherhost.pem ]] && exit 0

days=30
ca() { # name subject
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days $days \
    -subj "/CN=$2" -keyout "$1.key" -out "$1.pem" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
}
leaf() { # name ca san
  openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=$1" -keyout "$1.key" -out "$1.csr" 2>/dev/null
  printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$3" >"$1.ext"
  openssl x509 -req -in "$1.csr" -CA "$2.pem" -CAkey "$2.key" -CAcreateserial -days $days \
    -sha256 -extfile "$1.ext" -out "$1.pem" 2>/dev/null
  rm -f "$1.csr" "$1.ext"
}
ca ca "Velunio Test CA"
ca rogue-ca "Rogue Test CA"
leaf server ca "DNS:localhost,IP:127.0.0.1"
leaf otherhost ca "DNS:translate.example.org"
leaf rogue rogue-ca "DNS:localhost,IP:127.0.0.1"
