#!/usr/bin/python3
"""Checks the Windows modules as the host would meet them: each <Name>.TKX under the bundle folders
given is a PE DLL for its folder's machine (Contents/Windows64: x64, Contents/Windows: x86),
exports exactly its entry points under the module's name, and imports only system DLLs and the
host's Quimbal.dll, with nothing loaded late, and finds beside it the Resources it reads. Quimbal.dll is imported as platform/quimbal/
Quimbal.def lists it: by ordinal by the extra-commands plug-in (by name where an entry has no
ordinal), by name by every other module.

usage: check_windows_modules.py BUNDLES_DIR...
"""
import pathlib
import re
import struct
import sys

MACHINES = {"Windows64": (0x8664, 0x20B, "x64"), "Windows": (0x014C, 0x10B, "x86")}
# The deliverables each folder must hold.
MODULES = {"Windows64": {"Nullet", "Tovik", "Tabrel", "Vendrix", "Vintrel"}, "Windows": {"Nullet"}}
EXPORTS = {"Vendrix": {"TeskPack", "DllMain"}}
DEFAULT_EXPORTS = {"TeskPackex"}
# What a module reads from its bundle's Contents/Resources folder.
RESOURCES = {"Vintrel": ["zoneinfo.ics.gz", "StringLists.txt", "genericPopup.png", "datePopup.png",
                         "timePopup.png", "colorPopup.png", "nopict.png"]}
# The system's DLLs that the modules may import (the C run-time msvcrt.dll among them), and the
# host's run-time.
ORDINAL_IMPORTERS = {"Vendrix"}
QUIMBAL_DEF = pathlib.Path(__file__).resolve().parent.parent / "platform/quimbal/Quimbal.def"
ALLOWED_IMPORTS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "ole32.dll",
                   "winmm.dll", "comdlg32.dll", "gdiplus.dll", "msvcrt.dll", "quimbal.dll"}


class PE:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        (self.machine, sections, _, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (112 if self.magic == 0x20B else 96)
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i)
                            for i in range(count)]
        table = optional + optional_size
        self.sections = []
        for i in range(sections):
            (virtual_size, address, raw_size,
             raw_offset) = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((address, max(virtual_size, raw_size), raw_offset))

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return rva - address + raw
        raise ValueError("address %#x lies in no section" % rva)

    def text(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def exports(self):
        rva, _ = self.directory(0)
        if rva == 0:
            return None, 0, set()
        at = self.offset(rva)
        name_rva, _, functions, names, _, names_rva = struct.unpack_from("<6I", self.data, at + 12)
        listed = {self.text(struct.unpack_from("<I", self.data, self.offset(names_rva) + 4 * i)[0])
                  for i in range(names)}
        return self.text(name_rva), functions, listed

    def imports(self):
        """The imported DLLs, each with its imports: an int for an ordinal, else the name."""
        rva, _ = self.directory(1)
        found = {}
        at = self.offset(rva) if rva else None
        wide = self.magic == 0x20B
        while at is not None:
            lookup, _, _, name_rva, thunks = struct.unpack_from("<5I", self.data, at)
            if name_rva == 0:
                break
            entries = []
            entry = self.offset(lookup or thunks)
            while True:
                value = struct.unpack_from("<Q" if wide else "<I", self.data, entry)[0]
                if value == 0:
                    break
                if value >> (63 if wide else 31):
                    entries.append(value & 0xFFFF)
                else:
                    entries.append(self.text((value & 0x7FFFFFFF) + 2))
                entry += 8 if wide else 4
            found[self.text(name_rva)] = entries
            at += 20
        return found


def quimbal_table():
    """The entries of Quimbal.def: exported name -> ordinal (None without one)."""
    table = {}
    for line in QUIMBAL_DEF.read_text().splitlines():
        match = re.match(r"\s*(\w+)\s*=\s*\w+\s*(?:@(\d+))?", line)
        if match:
            table[match.group(1)] = int(match.group(2)) if match.group(2) else None
    return table


def quimbal_problems(module, imports):
    table = quimbal_table()
    ordinals = {ordinal for ordinal in table.values() if ordinal is not None}
    problems = []
    for entry in imports:
        if isinstance(entry, int):
            if module not in ORDINAL_IMPORTERS or entry not in ordinals:
                problems.append("imports ordinal %d of Quimbal.dll" % entry)
        elif entry not in table:
            problems.append("imports %s, which Quimbal.dll does not export" % entry)
        elif module in ORDINAL_IMPORTERS and table[entry] is not None:
            problems.append("imports %s of Quimbal.dll by name, not by its ordinal" % entry)
    return problems


def check(path, folder):
    problems = []
    pe = PE(path.read_bytes())
    machine, magic, label = MACHINES[folder]
    if pe.machine != machine or pe.magic != magic:
        problems.append("not an %s image (machine %#x, optional header %#x)"
                        % (label, pe.machine, pe.magic))
    if not pe.characteristics & 0x2000:
        problems.append("not a DLL")
    name, functions, exported = pe.exports()
    wanted = EXPORTS.get(path.stem, DEFAULT_EXPORTS)
    if exported != wanted or functions != len(wanted):
        problems.append("exports %s (%d functions), not exactly %s"
                        % (sorted(exported), functions, sorted(wanted)))
    if name != path.name:
        problems.append("its export directory names it %r" % name)
    imported = pe.imports()
    strange = [dll for dll in imported if dll.lower() not in ALLOWED_IMPORTS]
    if strange:
        problems.append("imports %s" % ", ".join(strange))
    for dll, entries in imported.items():
        if dll.lower() == "quimbal.dll":
            problems += quimbal_problems(path.stem, entries)
    if pe.directory(13)[0] != 0:
        problems.append("has delay-loaded imports")
    resources = path.parent.parent / "Resources"
    for name in RESOURCES.get(path.stem, []):
        if not (resources / name).is_file() or (resources / name).stat().st_size == 0:
            problems.append("no %s in %s" % (name, resources))
    return problems, "%s %s, exports %s, imports %s" % (
        path.name, label, ", ".join(sorted(exported)), ", ".join(imported))


def main(folders):
    failures = 0
    for bundles in map(pathlib.Path, folders):
        found = {}
        for path in sorted(bundles.glob("*.bundle/Contents/*/*.TKX")):
            found.setdefault(path.parent.name, set()).add(path.stem)
            folder = path.parent.name
            if folder not in MACHINES:
                print("FAIL %s: in no Windows folder" % path)
                failures += 1
                continue
            problems, summary = check(path, folder)
            for problem in problems:
                print("FAIL %s: %s" % (path, problem))
            failures += len(problems)
            if not problems:
                print("ok   " + summary)
        for folder, modules in found.items():
            for missing in sorted(MODULES.get(folder, set()) - modules):
                print("FAIL %s: no %s.TKX in Contents/%s" % (bundles, missing, folder))
                failures += 1
        if not found:
            print("FAIL %s: no module" % bundles)
            failures += 1
    print("%d failed" % failures if failures else "every module checked")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1:]))
