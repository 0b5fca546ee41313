#!/usr/bin/env python3
"""A server that accepts connections and never answers, as a version server that hangs.
Prints its port as its first line; appends "accepted" and "closed" to the given log file as
clients connect and give up."""
import socket
import sys
import threading


def main():
    log_path = sys.argv[1]
    lock = threading.Lock()

    def log(event):
        with lock, open(log_path, "a") as log_file:
            log_file.write(event + "\n")

    def hold(connection):
        try:
            while connection.recv(4096):
                pass  # whatever the client says, it gets no answer
        except OSError:
            pass
        log("closed")

    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen()
    print(listener.getsockname()[1], flush=True)
    while True:
        connection, _ = listener.accept()
        log("accepted")
        threading.Thread(target=hold, args=(connection,), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
