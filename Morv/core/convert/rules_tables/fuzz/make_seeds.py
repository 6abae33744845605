#!/usr/bin/env python3
"""Writes the seeds of convert_rules_tables_fuzz: small previous-generation files built byte
by byte, each behind the byte that chooses its reader (0 booking rule, 1 output rule,
2 update rule, 3 text descriptor, 4 binary descriptor). Run from this folder."""
import os
import struct


def ints(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def texts(*values):
    return b"".join(v.encode("cp1252") + b"\0" for v in values)


def list_file(*records):
    out = b""
    for code, payload, count in records:
        out += ints(code, 0, 16 + len(payload), count) + payload
        if len(out) % 2:
            out += b"\0"
    return out + ints(9999, 0, 16, 0)


def bu_field(type_, length, flags, job):
    return ints(type_, length, 0, 0, 0, 0, flags, job)


BOOKING = list_file(
    (502, ints(0, 0, 3), 0),
    (500, bu_field(8, 6, 0x10, 2) + bu_field(8, 4, 0, 0) + bu_field(2, 12, 1, 3), 0),
    (501, texts("", "", "kusumme = kusumme + 1;"), 0),
    (503, ints(1, 0x10, 3, 0x11), 2),
    (506, texts("$NR", "", ""), 0),
    (507, texts("", "", ""), 0),
    (508, texts("kunr", "kuname", "kusumme"), 0),
    (509, texts("", "RETURN 1;"), 0),
    (510, texts("", "x();"), 0),
)
OUTPUT = list_file(
    (400, ints(1, 1) + texts("K", "B", "abdatum", "abSTATUS"), 0),
    (401, ints(8, 6, 0, 0, 0, 1, 0, 0), 0),
    (403, ints(1, 1), 1),
    (404, texts("abnr"), 0),
    (405, texts("$NR"), 0),
    (406, texts(""), 0),
    (407, texts("abnr = 1;"), 0),
)
UPDATE = b"KOPF\r\nPreise\r\na = 1\tb = 2\r\n"
DSC = (b'9,0\r\n"Kunden"\r\n2\r\n"ABCDEF"\r\n""\r\n1\r\n1,0\r\n2,20\r\n6,8\r\n-10,8\r\n'
       b'"Nummer",0,0,0,0,16,"","1","9"\r\n"Name \x84",0,0,0,0,0,"","",""\r\n'
       b'1\r\n0,0\r\nSYMBOLE\r\nkunr\r\nkuname\r\n')
header = ints(1, 0) + b"Kunden".ljust(40, b"\0") + ints(1, 1, 2)
DBD = list_file(
    (0, b"", 0),
    (1, header, 0),
    (2, texts("ABCDEF"), 0),
    (5, ints(1, 0, 1), 0),
    (6, ints(6, 8, 0x10, 0, 0, 0, 0, 0) + ints(30, 8, 0, 0, 0, 0, 0, 301), 0),
    (7, texts("Nummer", "Name"), 0),
    (16, texts("ku", "na"), 0),
    (1001, ints(0, 0, 3, 0, 1023), 0),
)
# Formulas, type names and the fields of record types 1 and 2 after the switch record 17.
DBD_TYPES = list_file(
    (0, b"", 0),
    (1, header, 0),
    (2, texts("ABCDEF"), 0),
    (6, ints(6, 8, 0, 0, 0, 0, 0, 0) + ints(30, 1, 0, 0, 0, 0, 0, 0), 0),
    (8, texts("", "na = ku / 2;"), 0),
    (16, texts("ku", "na"), 0),
    (19, texts("KUNR", ""), 0),
    (17, ints(1, 1), 0),
    (6, ints(60, 1, 0, 0, 0, 0, 0, 0), 0),
    (16, texts("tx"), 0),
    (17, ints(2, 1), 0),
    (6, ints(4, 2, 0, 0, 0, 0, 0, 0), 0),
    (19, texts("ZAHL"), 0),
)

SEEDS = os.path.join("seeds", "convert_rules_tables_fuzz")
os.makedirs(SEEDS, exist_ok=True)
for name, selector, data in [("booking", 0, BOOKING), ("output", 1, OUTPUT), ("update", 2, UPDATE),
                             ("text_descriptor", 3, DSC), ("binary_descriptor", 4, DBD),
                             ("binary_descriptor_types", 4, DBD_TYPES)]:
    with open(os.path.join(SEEDS, name), "wb") as f:
        f.write(bytes([selector]) + data)
