#!/usr/bin/env python3
"""What naxdb needs beyond psql: libpq's own view of a connection, and a password's hash.

  naxdb_helper.py link SERVICE   how a connection to the libpq service runs, as libpq made it
                                 (with PGUSER, PGPASSFILE and PGSERVICEFILE as they are set):
                                 "socket" (a Unix socket, on the server's own machine),
                                 "verified" (TLS whose server certificate libpq verified:
                                 sslmode verify-ca or verify-full) or "unverified SSLMODE"
                                 (over the network without that)
  naxdb_helper.py scram          the SCRAM-SHA-256 verifier of the password on standard input,
                                 as the server stores it
"""
import base64
import ctypes
import ctypes.util
import hashlib
import hmac
import os
import socket
import sys

CONNECTION_OK = 0


class ConninfoOption(ctypes.Structure):
    _fields_ = [("keyword", ctypes.c_char_p), ("envvar", ctypes.c_char_p), ("compiled", ctypes.c_char_p),
                ("val", ctypes.c_char_p), ("label", ctypes.c_char_p), ("dispchar", ctypes.c_char_p),
                ("dispsize", ctypes.c_int)]


def libpq():
    pq = ctypes.CDLL(ctypes.util.find_library("pq") or "libpq.so.5")
    pq.PQconnectdbParams.restype = ctypes.c_void_p
    pq.PQconnectdbParams.argtypes = [ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_char_p), ctypes.c_int]
    for name in ("PQstatus", "PQsocket", "PQsslInUse"):
        getattr(pq, name).argtypes = [ctypes.c_void_p]
    pq.PQerrorMessage.restype = ctypes.c_char_p
    pq.PQerrorMessage.argtypes = [ctypes.c_void_p]
    pq.PQconninfo.restype = ctypes.POINTER(ConninfoOption)
    pq.PQconninfo.argtypes = [ctypes.c_void_p]
    pq.PQconninfoFree.argtypes = [ctypes.POINTER(ConninfoOption)]
    pq.PQfinish.argtypes = [ctypes.c_void_p]
    return pq


def sslmode(pq, connection):
    options = pq.PQconninfo(connection)
    try:
        i = 0
        while options[i].keyword is not None:
            if options[i].keyword == b"sslmode":
                return (options[i].val or b"").decode()
            i += 1
        return ""
    finally:
        pq.PQconninfoFree(options)


def link(service):
    pq = libpq()
    keywords = (ctypes.c_char_p * 2)(b"service", None)
    values = (ctypes.c_char_p * 2)(service.encode(), None)
    connection = pq.PQconnectdbParams(keywords, values, 0)
    try:
        if pq.PQstatus(connection) != CONNECTION_OK:
            sys.exit(pq.PQerrorMessage(connection).decode(errors="replace").strip())
        with socket.socket(fileno=os.dup(pq.PQsocket(connection))) as link_socket:
            if link_socket.family == socket.AF_UNIX:
                return "socket"
        mode = sslmode(pq, connection)
        if pq.PQsslInUse(connection) and mode in ("verify-ca", "verify-full"):
            return "verified"
        return "unverified " + mode
    finally:
        pq.PQfinish(connection)


def scram(password):
    # The server prepares a password with SASLprep before hashing it; printable ASCII, which
    # naxdb's passwords are, it leaves as it is. Any other text would need that preparation.
    if not password or not all(" " <= c <= "~" for c in password):
        sys.exit("naxdb_helper.py: a password of printable ASCII characters only")
    salt = os.urandom(16)
    iterations = 4096
    salted = hashlib.pbkdf2_hmac("sha256", password.encode(), salt, iterations)
    stored_key = hashlib.sha256(hmac.new(salted, b"Client Key", hashlib.sha256).digest()).digest()
    server_key = hmac.new(salted, b"Server Key", hashlib.sha256).digest()
    b64 = lambda data: base64.b64encode(data).decode()
    return f"SCRAM-SHA-256${iterations}:{b64(salt)}${b64(stored_key)}:{b64(server_key)}"


def main(arguments):
    if arguments[:1] == ["link"] and len(arguments) == 2:
        print(link(arguments[1]))
    elif arguments == ["scram"]:
        print(scram(sys.stdin.readline().rstrip("\n")))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
