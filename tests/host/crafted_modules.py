"""Module files made from a real one to break the readers of module files and the system
loader: cut short, pointing past their end, listing the same bytes many times, or carrying a
damaged version resource. Each comes with what vorm-host --version must answer: whether it
fails (exit status 1, an error naming the file) or runs with a version or "(no version: ...)".

crafted(module_bytes) gives (name, bytes, expected) for an ELF module or a PE DLL; expected is
"refused" (status 1 and a message), "no version" (status 0, the reason instead of the version)
or "either" (status 0 or 1, never a crash)."""
import struct


def _elf_layout(data):
    """Format letters and offsets of an ELF file's program header fields."""
    wide, order = data[4] == 2, "<" if data[5] == 1 else ">"
    if wide:
        phoff, = struct.unpack_from(order + "Q", data, 32)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 54)
        entry = order + "IIQQQQQQ"  # type, flags, offset, vaddr, paddr, filesz, memsz, align
    else:
        phoff, = struct.unpack_from(order + "I", data, 28)
        phentsize, phnum = struct.unpack_from(order + "HH", data, 42)
        entry = order + "IIIIIIII"  # type, offset, vaddr, paddr, filesz, memsz, flags, align
    return wide, order, phoff, phentsize, phnum, entry


def _elf_segments(data):
    """(type, offset, filesz) of every program header."""
    wide, _, phoff, phentsize, phnum, entry = _elf_layout(data)
    segments = []
    for i in range(phnum):
        fields = struct.unpack_from(entry, data, phoff + i * phentsize)
        if wide:
            segments.append((fields[0], fields[2], fields[5]))
        else:
            segments.append((fields[0], fields[1], fields[4]))
    return segments


def _many_notes(data):
    """The module with a program header table of 65535 entries at its end: note segments that
    all list the same 1 MiB of empty notes, then the module's own entries."""
    wide, order, phoff, phentsize, phnum, entry = _elf_layout(data)
    notes_at = len(data)
    notes = struct.pack(order + "III", 0, 0, 0) * (1024 * 1024 // 12)  # empty notes
    table_at = notes_at + len(notes)
    copies = 65535 - phnum
    if wide:
        fake = struct.pack(entry, 4, 4, notes_at, 0, 0, len(notes), len(notes), 4)
    else:
        fake = struct.pack(entry, 4, notes_at, 0, 0, len(notes), len(notes), 4, 4)
    fake = fake.ljust(phentsize, b"\0")
    table = fake * copies + data[phoff:phoff + phnum * phentsize]
    crafted = bytearray(data + notes + table)
    if wide:
        struct.pack_into(order + "Q", crafted, 32, table_at)
    else:
        struct.pack_into(order + "I", crafted, 28, table_at)
    struct.pack_into(order + "H", crafted, 56 if wide else 44, 65535)
    return bytes(crafted)


def _elf_cases(data, lengths):
    wide, order, phoff, phentsize, phnum, entry = _elf_layout(data)
    loaded = max(offset + size for _, offset, size in _elf_segments(data))
    yield "many note segments over the same 1 MiB", _many_notes(data), "no version"
    for length in lengths(data, sorted({offset + size for _, offset, size in
                                        _elf_segments(data)})):
        expected = "refused" if length < loaded else "either"
        yield "cut at %d bytes" % length, data[:length], expected
    table_past = bytearray(data)
    struct.pack_into(order + ("Q" if wide else "I"), table_past, 32 if wide else 28,
                     len(data) - 8)
    yield "program headers past the end", bytes(table_past), "refused"
    for i, (kind, _, _) in enumerate(_elf_segments(data)):
        if kind == 1:  # the first loadable segment
            past = bytearray(data)
            offset_at = phoff + i * phentsize + (8 if wide else 4)
            struct.pack_into(order + ("Q" if wide else "I"), past, offset_at, len(data))
            yield "a loadable segment past the end", bytes(past), "refused"
            break


def _pe_layout(data):
    """The offsets of the PE header, the resource directory entry and the section table."""
    pe, = struct.unpack_from("<I", data, 0x3C)
    sections, = struct.unpack_from("<H", data, pe + 6)
    optional, = struct.unpack_from("<H", data, pe + 20)
    magic, = struct.unpack_from("<H", data, pe + 24)
    directories = pe + 24 + (96 if magic == 0x10B else 112)
    return pe, directories + 2 * 8, pe + 24 + optional, sections


def _pe_cases(data, lengths):
    _, resource_entry, table, count = _pe_layout(data)
    ends = sorted({struct.unpack_from("<I", data, table + 40 * i + 20)[0] +
                   struct.unpack_from("<I", data, table + 40 * i + 16)[0] for i in range(count)})
    loaded = ends[-1]
    for length in lengths(data, ends):
        expected = "refused" if length < loaded else "either"
        yield "cut at %d bytes" % length, data[:length], expected
    past = bytearray(data)
    struct.pack_into("<I", past, resource_entry, len(data) * 2)
    yield "the resource directory past the end", bytes(past), "no version"
    oversized = bytearray(data)
    struct.pack_into("<I", oversized, resource_entry + 4, 0x7FFFFFFF)
    yield "a resource directory of 2 GiB", bytes(oversized), "either"
    # The version block, found by its key; its first child follows the 52-byte fixed part.
    block = data.find("VS_VERSION_INFO".encode("utf-16-le")) - 6
    longer = bytearray(data)
    struct.pack_into("<H", longer, block, 0xFFFF)
    yield "a version block longer than its resource", bytes(longer), "no version"
    child = block + 40 + 52  # the header, the key and its zero, aligned; the fixed part
    empty = bytearray(data)
    struct.pack_into("<H", empty, child, 0)
    yield "a child block of no bytes", bytes(empty), "no version"
    value = bytearray(data)
    struct.pack_into("<H", value, block + 2, 0x8000)
    yield "a fixed part longer than its block", bytes(value), "no version"
    section_past = bytearray(data)
    struct.pack_into("<I", section_past, table + 20, len(data))
    yield "a section past the end", bytes(section_past), "refused"


def crafted(data, lengths):
    """The crafted modules of one real module; lengths(data, ends) gives the lengths to cut it
    at, ends being where its segments or sections end."""
    if data[:4] == b"\x7fELF":
        return _elf_cases(data, lengths)
    return _pe_cases(data, lengths)
