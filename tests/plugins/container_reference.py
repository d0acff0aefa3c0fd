#!/usr/bin/env python3
"""A second, independent implementation of the plug-ins file container, written from
its description for the tests: Blowfish with the S-box constants placed round-robin
(constant k of the published order goes to box k mod 4, entry k div 4), CBC with a zero
initialisation vector, and the 12-byte header (two random numbers below 2^31 and the
plaintext length, little-endian) padded with zeros to whole 8-byte blocks.

The constants are not copied from anywhere: they are the hexadecimal digits of pi,
computed here with Machin's formula.

Usage:
  container_reference.py encrypt KEY IN OUT [FIRST_BLOCK_HEX]
  container_reference.py decrypt KEY IN OUT      (exit status 3: not a container)
  container_reference.py block KEY_HEX PLAIN_HEX (published arrangement, one block, ECB)
"""
import os
import struct
import sys

MASK = 0xFFFFFFFF


def pi_words(count):
    bits = count * 32 + 64
    one = 1 << bits

    def arctan_inverse(x):
        total = term = one // x
        n, sign = 1, -1
        while term:
            term //= x * x
            n += 2
            total += sign * (term // n)
            sign = -sign
        return total

    fraction = (16 * arctan_inverse(5) - 4 * arctan_inverse(239) - 3 * one) >> 64
    return [(fraction >> (32 * (count - 1 - i))) & MASK for i in range(count)]


WORDS = pi_words(18 + 1024)


class Cipher:
    def __init__(self, key, round_robin=True):
        self.p = WORDS[:18]
        self.s = [[0] * 256 for _ in range(4)]
        for k, word in enumerate(WORDS[18:]):
            if round_robin:
                self.s[k % 4][k // 4] = word
            else:
                self.s[k // 256][k % 256] = word
        key = key[:72]
        for i in range(18):
            word = 0
            for j in range(4):
                word = (word << 8) | key[(4 * i + j) % len(key)]
            self.p[i] ^= word
        left = right = 0
        for i in range(0, 18, 2):
            left, right = self.encrypt(left, right)
            self.p[i], self.p[i + 1] = left, right
        for box in self.s:
            for e in range(0, 256, 2):
                left, right = self.encrypt(left, right)
                box[e], box[e + 1] = left, right

    def f(self, x):
        s = self.s
        return (((s[0][x >> 24] + s[1][(x >> 16) & 255]) & MASK) ^ s[2][(x >> 8) & 255]) + s[3][x & 255] & MASK

    def encrypt(self, left, right):
        for i in range(0, 16, 2):
            left ^= self.p[i]
            right ^= self.f(left) ^ self.p[i + 1]
            left ^= self.f(right)
        return right ^ self.p[17], left ^ self.p[16]

    def decrypt(self, left, right):
        left, right = right ^ self.p[16], left ^ self.p[17]
        for i in range(14, -2, -2):
            left ^= self.f(right)
            right ^= self.f(left) ^ self.p[i + 1]
            left ^= self.p[i]
        return left, right


def encrypt(cipher, plain, first_block):
    total = (len(plain) + 12 + 7) // 8 * 8
    data = first_block + struct.pack('<I', len(plain)) + plain
    data += bytes(total - len(data))
    out, chain = b'', (0, 0)
    for o in range(0, total, 8):
        left, right = struct.unpack('>II', data[o:o + 8])
        chain = cipher.encrypt(left ^ chain[0], right ^ chain[1])
        out += struct.pack('>II', *chain)
    return out


def decrypt(cipher, data):
    if len(data) % 8 or len(data) < 16:
        return None
    out, chain = b'', (0, 0)
    for o in range(0, len(data), 8):
        block = struct.unpack('>II', data[o:o + 8])
        left, right = cipher.decrypt(*block)
        out += struct.pack('>II', left ^ chain[0], right ^ chain[1])
        chain = block
    n = struct.unpack('<I', out[8:12])[0]
    if not 0 <= len(out) - n - 12 <= 7 or any(out[12 + n:]):
        return None
    return out[12:12 + n]


def main(argv):
    command = argv[1]
    if command == 'block':
        cipher = Cipher(bytes.fromhex(argv[2]), round_robin=False)
        print('%08X%08X' % cipher.encrypt(*struct.unpack('>II', bytes.fromhex(argv[3]))))
        return 0
    cipher = Cipher(argv[2].encode('cp1252'))
    with open(argv[3], 'rb') as f:
        data = f.read()
    if command == 'encrypt':
        if len(argv) > 5:
            first = bytes.fromhex(argv[5])
        else:
            first = struct.pack('<II', *(int.from_bytes(os.urandom(4), 'little') & 0x7FFFFFFF for _ in range(2)))
        result = encrypt(cipher, data, first)
    else:
        result = decrypt(cipher, data)
        if result is None:
            return 3
    with open(argv[4], 'wb') as f:
        f.write(result)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
