#!/usr/bin/env python3
"""Writes output/library_names.inc: the names an array in the generated C
cannot have because the code around it already uses them.

The names come from the compilers themselves, for the boards most sketches
are built for (Uno and Nano: ATmega328P; Mega: ATmega2560; Leonardo and
Micro: ATmega32U4):
  - every macro avr-gcc sees after a sketch's includes (Arduino.h, Wire.h,
    SPI.h, and <time.h>, which other boards' cores pull into Arduino.h),
    register and bit names of the chips included: `avr-gcc -E -dD`;
  - every declaration at file scope of the same unit (functions, objects,
    types, enumerators): clang's AST of it for the AVR target.
Each name is marked with who declares it, by the header it comes from. The
display libraries' public names are not on this machine; they are listed
below from the libraries' headers. Names C reserves (__x, _X) are left out:
they are refused anyway.

Needs avr-gcc, avr-libc, arduino-core-avr and clang (scripts/install_deps.sh).
Usage: scripts/make_library_names.py [OUTPUT]   (default output/library_names.inc)
"""
import json
import os
import re
import subprocess
import sys
import tempfile

ARDUINO = "/usr/share/arduino/hardware/arduino/avr"
AVR_INCLUDE = "/usr/lib/avr/include"
BOARDS = [("atmega328p", "standard", "ARDUINO_AVR_UNO"), ("atmega2560", "mega", "ARDUINO_AVR_MEGA2560"),
          ("atmega32u4", "leonardo", "ARDUINO_AVR_LEONARDO")]
SKETCH_UNIT = "#include <Arduino.h>\n#include <Wire.h>\n#include <SPI.h>\n#include <time.h>\n"

# The display libraries' own names (macros, classes, objects) from their
# public headers, and the names pagebits' sketches define.
HAND_WRITTEN = {
    "kOledI2c": ["LEFT", "RIGHT", "CENTER", "OLED", "RST_NOT_IN_USE", "SSD1306_ADDR", "fontbyte", "bitmapbyte",
                 "bitmapdatatype", "fontdatatype", "SmallFont", "MediumNumbers", "BigNumbers", "TinyFont"],
    "kAdafruitGfx": ["Adafruit_GFX", "Adafruit_GFX_Button", "GFXcanvas1", "GFXcanvas8", "GFXcanvas16",
                     "GFXfont", "GFXglyph"],
    "kAdafruitSsd1306": ["Adafruit_SSD1306", "BLACK", "WHITE", "INVERSE"],
    "kAdafruitPcd8544": ["Adafruit_PCD8544", "LCDWIDTH", "LCDHEIGHT"],
    "kU8g2": ["U8G2", "U8X8", "U8G2LOG", "U8X8LOG", "MUIU8G2"],
    "kSketch": ["main", "myOLED", "display", "u8g2"],
}

RESERVED = re.compile(r"^(__|_[A-Z])")


def run(command, **kwargs):
    return subprocess.run(command, check=True, capture_output=True, text=True, **kwargs).stdout


def owner_of(path):
    path = os.path.normpath(path)
    if path.startswith(ARDUINO):
        return "kArduinoCore"
    if path.startswith(os.path.join(AVR_INCLUDE, "")):
        inner = os.path.relpath(path, AVR_INCLUDE)
        return "kAvrLibc" if os.sep in inner else "kCLibrary"
    if "/gcc/avr/" in path or "/clang/" in path:
        return "kCLibrary"
    return None


def flags(mcu, variant, board):
    return [f"-mmcu={mcu}", "-DF_CPU=16000000L", "-DARDUINO=10807", f"-D{board}", "-DARDUINO_ARCH_AVR",
            f"-I{ARDUINO}/cores/arduino", f"-I{ARDUINO}/variants/{variant}", f"-I{ARDUINO}/libraries/Wire/src",
            f"-I{ARDUINO}/libraries/SPI/src"]


def macros(unit, mcu, variant, board):
    found = {}
    text = run(["avr-g++", "-x", "c++", "-std=gnu++11", "-E", "-dD", *flags(mcu, variant, board), unit])
    current = None
    for line in text.splitlines():
        marker = re.match(r'^# \d+ "([^"]*)"', line)
        if marker:
            current = marker.group(1)
            continue
        define = re.match(r"^#define ([A-Za-z_][A-Za-z0-9_]*)", line)
        if define and current:
            owner = owner_of(current)
            if owner:
                found.setdefault(define.group(1), owner)
    return found


def declarations(unit, mcu, variant, board):
    resource = run(["clang", "-print-resource-dir"]).strip()
    command = ["clang++", "--target=avr", "-nostdinc", "-isystem", resource + "/include", "-isystem", AVR_INCLUDE,
               "-std=gnu++11", "-fsyntax-only", "-Wno-everything", "-Xclang", "-ast-dump=json",
               *flags(mcu, variant, board), unit]
    ast = json.loads(run(command))
    found = {}
    current = [None]

    # The dump gives a location's file only where it differs from the one
    # before, in the order printed: follow every location in that order.
    def follow(location):
        if isinstance(location, dict):
            for key in ("spellingLoc", "expansionLoc"):
                if key in location:
                    follow(location[key])
            if "file" in location:
                current[0] = location["file"]

    def file_of(node):
        location = node.get("loc", {})
        follow(location)
        where = location.get("expansionLoc", location).get("file") or current[0]
        for key in ("begin", "end"):
            follow(node.get("range", {}).get(key, {}))
        return where

    kinds = {"FunctionDecl", "VarDecl", "TypedefDecl", "CXXRecordDecl", "RecordDecl", "EnumDecl",
             "FunctionTemplateDecl", "ClassTemplateDecl", "TypeAliasDecl", "NamespaceDecl", "EnumConstantDecl"}

    def walk(node, top):
        for child in node.get("inner", []):
            where = file_of(child)
            kind = child.get("kind")
            name = child.get("name")
            if top and kind in kinds and name and not child.get("isImplicit") and where:
                owner = owner_of(where)
                if owner:
                    found.setdefault(name, owner)
            # Enumerators of a file-scope enum and declarations in extern "C" are at file scope too.
            walk(child, top and kind in ("LinkageSpecDecl", "EnumDecl"))
    walk(ast, True)
    return found


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(
        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "output", "library_names.inc"))
    names = {}
    with tempfile.TemporaryDirectory() as work:
        unit = os.path.join(work, "sketch.cpp")
        with open(unit, "w") as f:
            f.write(SKETCH_UNIT)
        for board in BOARDS:
            for source in (declarations(unit, *board), macros(unit, *board)):
                for name, owner in source.items():
                    names.setdefault(name, owner)
    for owner, listed in HAND_WRITTEN.items():
        for name in listed:
            names.setdefault(name, owner)
    rows = sorted((name, owner) for name, owner in names.items() if not RESERVED.match(name))
    with open(output, "w") as f:
        f.write("// Generated by scripts/make_library_names.py: names the Arduino AVR core, avr-libc, the C\n"
                "// library and the display libraries already use, sorted for a binary search.\n")
        for name, owner in rows:
            f.write(f'{{"{name}", NameUser::{owner}}},\n')
    print(f"{len(rows)} names written to {output}")


if __name__ == "__main__":
    main()
