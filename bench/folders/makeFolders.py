#!/usr/bin/env python3
"""Writes the same COUNT messages as an mbox and as a Maildir (names with
delivery times, a tenth of them in new/) for the folder benchmark:
    makeFolders.py COUNT DIR      ->  DIR/box.mbox, DIR/maildir/
The text is pseudo-random but the same on every run.
"""
import mailbox
import os
import random
import sys
from email.message import EmailMessage

WORDS = ("the reader news mail item archive terminal message line period header "
         "subject quick brown fox jumps over lazy dog and of to in is that it for").split()


def message(rng, k):
    m = EmailMessage()
    m["From"] = f"Sender {k % 97} <s{k % 97}@example.org>"
    m["To"] = "list@example.org"
    m["Subject"] = " ".join(rng.choice(WORDS) for _ in range(6))
    m["Date"] = f"Mon, {1 + k % 28:02d} Mar 2024 10:{k % 60:02d}:00 +0000"
    lines = [" ".join(rng.choice(WORDS) for _ in range(10)) for _ in range(rng.randint(10, 80))]
    m.set_content("\n".join(lines) + "\n")
    return m


def main():
    count, out = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(7)
    box = mailbox.mbox(os.path.join(out, "box.mbox"), create=True)
    folder = os.path.join(out, "maildir")
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(folder, sub), exist_ok=True)
    box.lock()
    for k in range(count):
        m = message(rng, k)
        box.add(m)
        fresh = k % 10 == 9
        name = f"{1700000000 + k}.M{k}P1.bench" + ("" if fresh else ":2,S")
        with open(os.path.join(folder, "new" if fresh else "cur", name), "wb") as f:
            f.write(m.as_bytes())
    box.flush()
    box.unlock()


if __name__ == "__main__":
    main()
