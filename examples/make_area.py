# one post, from FidoNet node 1:105/42 through the gateway
import struct
text = b"From Al Hart @1:105/42 Fido\r\nHello, world\r\n"
record = bytearray(181)                   # a header record, zeros elsewhere
record[8:24] = b"FIDO GATEWAY".ljust(16, b"\0")  # sender: a gateway post
struct.pack_into("<h", record, 40, 0)     # network code (of other posts)
struct.pack_into("<i", record, 173, 1)    # text position, counted from 1
struct.pack_into("<i", record, 177, len(text))  # text length
open("MYAREA.DAT", "wb").write(record)    # the header file
open("MYAREA.bin", "wb").write(text)      # the text file
