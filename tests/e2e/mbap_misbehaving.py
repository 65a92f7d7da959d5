#!/usr/bin/python3
# A Modbus TCP server that answers wrongly, for the end-to-end tests: on 127.0.0.1:PORT it
# reads one request's MBAP header and PDU, then, as MODE says:
#   other-id     a good read reply, but with the transaction id plus one, to every request
#   protocol     a good read reply with protocol id 0001
#   long         a header whose length is 300 (an ADU over 260 bytes), then its bytes
#   half-header  three bytes of a header, then silence (the connection stays open)
#   flood        good read replies with other transaction ids, without end, as fast as
#                the client takes them
# Each connection is served alone; the server runs until it is stopped.
import socket
import struct
import sys


def read_request(conn):
    data = b""
    while len(data) < 7:
        chunk = conn.recv(7 - len(data))
        if not chunk:
            return None
        data += chunk
    tid, _, length, unit = struct.unpack(">HHHB", data)
    pdu = b""
    while len(pdu) < length - 1:
        chunk = conn.recv(length - 1 - len(pdu))
        if not chunk:
            return None
        pdu += chunk
    return tid, unit, pdu


def read_reply(tid, unit, protocol=0):
    pdu = bytes([0x03, 0x02, 0x01, 0x02])
    return struct.pack(">HHHB", tid & 0xFFFF, protocol, len(pdu) + 1, unit) + pdu


def serve(conn, mode):
    request = read_request(conn)
    if request is None:
        return
    tid, unit, _ = request
    if mode == "other-id":
        # Every request, so that a retry hears the same.
        while request is not None:
            conn.sendall(read_reply(request[0] + 1, request[1]))
            request = read_request(conn)
        return
    elif mode == "protocol":
        conn.sendall(read_reply(tid, unit, protocol=1))
    elif mode == "long":
        conn.sendall(struct.pack(">HHHB", tid, 0, 300, unit) + bytes(299))
    elif mode == "half-header":
        conn.sendall(struct.pack(">H", tid) + b"\x00")
    elif mode == "flood":
        other = tid + 1000
        while True:
            conn.sendall(read_reply(other, unit) * 64)
            other += 64
    # Held open until the client leaves: silence, not a close, follows.
    while conn.recv(4096):
        pass


def main():
    port, mode = int(sys.argv[1]), sys.argv[2]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(4)
    while True:
        conn, _ = listener.accept()
        with conn:
            try:
                serve(conn, mode)
            except OSError:
                pass


if __name__ == "__main__":
    main()
