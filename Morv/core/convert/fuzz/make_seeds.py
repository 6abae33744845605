#!/usr/bin/env python3
"""Writes the seeds of the conversion's fuzz targets: small synthetic list files and
screen-mask descriptors of the previous generation, built record by record (16-byte
little-endian headers, payloads padded to even lengths), as the tests build them.

    Morv/core/convert/fuzz/make_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def ints(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def texts(*values):
    return b"".join(v.encode("cp1252") + b"\0" for v in values)


def record(code, payload=b"", count=0, pad=b"\0"):
    data = ints(code, 0, 16 + len(payload), count) + payload
    return data + (pad if len(data) % 2 else b"")


def gfl(kind, fields, ranges, names=("QVT1BK00",), declarations=None):
    head = bytearray(92)
    head[0:8] = ints(len(fields), kind)
    head[42:48] = b"BELEGE"
    head[68:92] = ints(0, 0, 80, 0, 1, 1)
    data = record(2, texts(*names), len(names))
    data += record(200, bytes(head) + texts("", "datum"))
    data += record(201, b"".join(ints(f[0], f[1], f[2], f[3], 0, 0, f[4], f[5]) for f in fields), len(fields))
    for code, column in ((202, 6), (203, 7), (219, 8), (220, 9)):
        data += record(code, texts(*(f[column] for f in fields)))
    for code, first, last, lines in ranges:
        data += record(code, ints(first, last, lines))
    if declarations is not None:
        data += record(600, ints(2, 22) + texts(declarations))
    return data + record(9999)


def dbd(title, organisation, fields, second=None):
    head = bytearray(68)
    head[0:4] = ints(organisation)
    head[8:8 + len(title)] = title.encode("cp1252")
    head[48:68] = ints(2 if second else 1, 1, len(fields), 40, 1)
    names = ("QVT1AB00.DAT",) + ((second,) if second else ())
    data = record(0, b"", pad=b"\x55")
    data += record(1, bytes(head), pad=b"\x55")
    data += record(2, texts(*names), pad=b"\x55")
    data += record(6, b"".join(ints(f[0], f[1], f[2], f[3], f[4], 0, 0, 0) for f in fields), pad=b"\x55")
    data += record(7, texts(*(f[5] for f in fields)), pad=b"\x55")
    data += record(16, texts(*(f[6] for f in fields)), pad=b"\x55")
    data += record(5, ints(1, 0, 0), pad=b"\x55")
    data += record(10, ints(1, 0), pad=b"\x55")
    return data + record(9999, pad=b"\x55")


def write(target, name, data):
    folder = os.path.join(HERE, "seeds", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def main():
    # type, length, column, line, flags, job, label, formula, symbol, source
    head = (8, 30, 1, 1, 0, 0, "Kunde:", "", "kopf", "bkname")
    number = (0, 6, 1, 1, 0x10, 6, "", "", "nummer", "bknr")
    share = (2, 8, 10, 1, 0x1, 0, "", "zzanteil = 100 / bknr;", "anteil", "nummer")
    page = (6, 3, 60, 1, 0x40, 0, "Seite", "", "", "__seite")
    write("morv_gfl_reader_fuzz", "form.gfl",
          gfl(1, [head, number, share, page], [(204, 1, 1, 2), (206, 2, 3, 1), (205, 4, 4, 1), (226, 4, 4, 1),
                                               (213, 2, 3, 1), (217, 2, 2, 1), (228, 1, 1, 1)], declarations="INT i;"))
    write("morv_gfl_reader_fuzz", "kind5.gfl", gfl(5, [head], [(204, 1, 1, 1)]))
    write("morv_gfl_reader_fuzz", "jobs.gfl", gfl(1, [(10, 8, 1, 1, 0, 3, "Datum", "", "dat", "datum")], [(206, 1, 1, 1)]))
    # length, type, flags, row, column, label, symbol
    fields = [(6, 0, 0x10, 1, 1, "Nummer:", "abnr"), (30, 8, 0, 2, 1, "Name:", "abname"),
              (3, 8, 0x4004, 2, 40, "Benutzer", "abuser"), (8, 10, 0x40, 3, 1, "", "abdatum"),
              (0, 8, 0, 4, 1, "Hinweis", "")]
    write("morv_mask_convert_fuzz", "mask.dbd", dbd("Kunden", 0, fields))
    write("morv_mask_convert_fuzz", "organisation3.dbd", dbd("Kunden", 3, fields[:2]))


if __name__ == "__main__":
    main()
