"""Reads back what the builder wrote and checks the rules the loader and
the painters rely on; any breach stops the build with the reasons."""

import re

import imagefiles
from description import RESERVED
from palette import KEY

SECTION_LINE = re.compile(r"^\[[A-Z0-9_]+\]$")
KEY_LINE = re.compile(r"^[A-Z0-9_]+=\S(.*\S)?$")
BORDER_VALUE = re.compile(r"^\^(\d{4},){8}\d,\d,\d,\d$")
GLYPH_VALUE = re.compile(r"^@(\d{4},){4}\d,\d$")


def parse_description(data, problems):
    """Sections as an ordered list of (name, [(key, value)])."""
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        problems.append("the description is not ASCII")
        return []
    if re.search(r"\r(?!\n)|(?<!\r)\n", text) or not text.endswith("\r\n"):
        problems.append("the description's lines do not all end with CRLF")
    sections = []
    for n, line in enumerate(text.split("\r\n")[:-1], 1):
        if SECTION_LINE.match(line):
            sections.append((line[1:-1], []))
        elif KEY_LINE.match(line) and sections:
            key, value = line.split("=", 1)
            sections[-1][1].append((key, value))
        else:
            problems.append(f"line {n} is not [SECTION] or KEY=VALUE: {line!r}")
    return sections


def image_region(value):
    """(left, top, right, bottom, frames, borders, form) of an image value."""
    nums = [int(v) for v in value[1:].split(",")]
    if value[0] == "@":
        return nums[0], nums[1], nums[2], nums[3], nums[4], None, "@"
    return nums[0], nums[1], nums[2], nums[3], nums[8], tuple(nums[4:8]), "^"


def check_value(section, key, value, problems):
    """True for a well-formed image value; text values are checked here."""
    where = f"{section}/{key}"
    if value[:1] in ("^", "@"):
        if (BORDER_VALUE if value[0] == "^" else GLYPH_VALUE).match(value):
            return True
        problems.append(f"{where}: malformed image value {value}")
        return False
    if not (section == "GLOBALINFO" and key == "MASTERBITMAP"):
        for bad in RESERVED:
            if bad in value.upper():
                problems.append(f"{where}: text value contains {bad!r}")
    return False


def check_region(name, region, master, problems):
    """Masks exact greys, holes only in corner pieces of borders."""
    width, height, rows = master
    left, top, right, bottom, frames, borders, form = region
    if not (0 <= left < right <= width and 0 <= top < bottom <= height):
        problems.append(f"{name}: region lies outside the master image")
        return
    if (bottom - top) % 2 or (right - left) % frames:
        problems.append(f"{name}: region height odd or width not a whole number of frames")
        return
    fw, fh = (right - left) // frames, (bottom - top) // 2
    for y in range(fh):
        for x in range(right - left):
            pic = rows[top + y][left + x]
            mask = rows[top + fh + y][left + x]
            if mask[0] != mask[1] or mask[1] != mask[2]:
                problems.append(f"{name}: mask pixel ({x}, {y}) is not grey")
            if pic != KEY:
                continue
            if mask != (255, 255, 255):
                problems.append(f"{name}: hole ({x}, {y}) has mask {mask}")
            fx = x % fw
            in_corner = borders is not None and \
                (fx < borders[0] or fx >= fw - borders[2]) and (y < borders[1] or y >= fh - borders[3])
            if not in_corner:
                problems.append(f"{name}: key colour at ({x}, {y}) outside a corner piece")


# The check-box and radio-button glyphs the library looks up by name in
# GLOBALINFO: without one a control in that state shows no box at all.  Each
# set shares one frame size; the small set is smaller than the full one.
CHECK_GLYPH_SETS = (
    ("BOXUNCHECKED", "BOXCHECKED", "BOXGRAYED", "RADIOUNCHECKED", "RADIOCHECKED", "RADIOGRAYED"),
    ("SMALLUNCHECKED", "SMALLCHECKED", "SMALLGRAYED"),
)
CHECK_GLYPH_FRAMES = 3


def check_glyph_sets(sections, problems):
    keys = dict(next((k for name, k in sections if name == "GLOBALINFO"), []))
    sizes = []
    for names in CHECK_GLYPH_SETS:
        found = set()
        for key in names:
            value = keys.get(key)
            if value is None or not GLYPH_VALUE.match(value):
                problems.append(f"GLOBALINFO/{key}: missing or not a glyph image")
                continue
            left, top, right, bottom, frames, _, _ = image_region(value)
            if frames != CHECK_GLYPH_FRAMES:
                problems.append(f"GLOBALINFO/{key}: {frames} frames, expected {CHECK_GLYPH_FRAMES}")
                continue
            found.add(((right - left) // frames, (bottom - top) // 2))
        if len(found) > 1:
            problems.append(f"GLOBALINFO: {', '.join(names)} differ in size: {sorted(found)}")
        sizes.append(found.pop() if len(found) == 1 else None)
    if None not in sizes and not (sizes[1][0] < sizes[0][0] and sizes[1][1] < sizes[0][1]):
        problems.append(f"GLOBALINFO: small check glyphs {sizes[1]} are not smaller than {sizes[0]}")


# Sections every skinned control of a kind relies on: without one the
# control keeps the system's look.  Each names the keys it must write itself
# and, for its border, the fewest frames (a second frame is the focused look).
REQUIRED_SECTIONS = {
    "EDIT": (("COLOR", "HOTCOLOR", "FONTCOLOR", "HOTFONTCOLOR"), 2),
    "COMBOBOX": (("COLOR", "HOTCOLOR", "FONTCOLOR", "HOTFONTCOLOR"), 2),
    "PANEL": (("COLOR", "FONTCOLOR"), 1),
    "GAUGE": (("COLOR", "FONTCOLOR"), 1),
    "PROGRESSH": (("COLOR", "FONTCOLOR"), 1),
    "PROGRESSV": (("COLOR", "FONTCOLOR"), 1),
    "GROUPBOX": (("TRANSPARENCY", "FONTCOLOR"), 1),
}

# Sections of controls without a border of their own: the keys each must
# write, or the section it takes them from (PARENTCLASS).  Check boxes and
# radio buttons show their parent behind the box and the caption.
BORDERLESS_SECTIONS = {
    "CHECKBOX": ("TRANSPARENCY", "FONTCOLOR", "HOTFONTCOLOR"),
    "RADIOBUTTON": ("TRANSPARENCY", "FONTCOLOR", "HOTFONTCOLOR"),
}


def check_borderless_sections(sections, problems):
    written = {name: dict(keys) for name, keys in sections}
    for section, keys in BORDERLESS_SECTIONS.items():
        values = written.get(section)
        seen = set()
        while values is not None and "PARENTCLASS" in values and section not in seen:
            seen.add(section)
            section = values["PARENTCLASS"]
            values = written.get(section)
        if values is None:
            problems.append(f"{section}: section missing")
            continue
        for key in keys:
            if key not in values:
                problems.append(f"{section}/{key}: missing")


def check_required_sections(sections, problems):
    written = dict(sections)
    for section, (keys, frames) in REQUIRED_SECTIONS.items():
        if section not in written:
            problems.append(f"{section}: section missing")
            continue
        values = dict(written[section])
        for key in keys:
            if key not in values:
                problems.append(f"{section}/{key}: missing")
        border = values.get("BORDERSMASK")
        if border is None or not BORDER_VALUE.match(border):
            problems.append(f"{section}/BORDERSMASK: missing or not a border image")
        elif image_region(border)[4] < frames:
            problems.append(f"{section}/BORDERSMASK: fewer than {frames} frames")


# Sections controls look up by name whose absence leaves them unskinned
# or drawn in the wrong colours: the month calendar's title bar, its
# navigation and today buttons and the strip under its title, and the
# speed button's default section.  Each must be written, or name a written
# section as its PARENTCLASS.
NAMED_SECTIONS = ("DRAGBAR", "WEBBUTTON", "TOOLBUTTON", "CHECKBOX", "SPEEDBUTTON")


def check_named_sections(sections, problems):
    written = dict(sections)
    for section in NAMED_SECTIONS:
        if section not in written:
            problems.append(f"{section}: section missing")
            continue
        parent = dict(written[section]).get("PARENTCLASS")
        if parent is not None and parent not in written:
            problems.append(f"{section}/PARENTCLASS: {parent} is not written")
# The drop-down button of combo boxes: "COMBOBTN" (its border found through
# its parent sections, as the loader finds it) and the combo box's arrow,
# each with a frame for the button's normal, hot and pressed states.
COMBO_BUTTON_STATES = 3


def _border_through_parents(written, section):
    seen = set()
    while section in written and section not in seen:
        seen.add(section)
        values = dict(written[section])
        if "BORDERSMASK" in values:
            return values["BORDERSMASK"]
        section = values.get("PARENTCLASS")
    return None


def check_combo_button(sections, problems):
    written = dict(sections)
    if "COMBOBTN" not in written:
        problems.append("COMBOBTN: section missing")
    else:
        border = _border_through_parents(written, "COMBOBTN")
        if border is None or not BORDER_VALUE.match(border):
            problems.append("COMBOBTN: no border image in it or its parents")
        elif image_region(border)[4] < COMBO_BUTTON_STATES:
            problems.append(f"COMBOBTN: border has fewer than {COMBO_BUTTON_STATES} frames")
    glyph = dict(written.get("COMBOBOX", [])).get("GLYPHMASK")
    if glyph is None or not GLYPH_VALUE.match(glyph):
        problems.append("COMBOBOX/GLYPHMASK: missing or not a glyph image")
    elif image_region(glyph)[4] < COMBO_BUTTON_STATES:
        problems.append(f"COMBOBOX/GLYPHMASK: fewer than {COMBO_BUTTON_STATES} frames")
# Sections the page control, its tabs and its scroller find by name: each
# with the image it draws (its own, or, after "@", one it may inherit through
# PARENTCLASS).
TAB_SECTIONS = {
    "PAGECONTROL": "BORDERSMASK", "PAGECONTROLBOTTOM": "@BORDERSMASK",
    "PAGECONTROLLEFT": "@BORDERSMASK", "PAGECONTROLRIGHT": "@BORDERSMASK",
    "TABTOP": "@BORDERSMASK", "TABBOTTOM": "@BORDERSMASK", "TABLEFT": "@BORDERSMASK",
    "TABRIGHT": "@BORDERSMASK", "UPDOWNBTN": "@BORDERSMASK",
    "SCROLLBTNLEFT": "GLYPHMASK", "SCROLLBTNRIGHT": "GLYPHMASK",
    "SCROLLBTNTOP": "GLYPHMASK", "SCROLLBTNBOTTOM": "GLYPHMASK",
    "GLOBALINFO": "SICONCLOSE",
}


def check_tab_sections(sections, problems):
    written = dict(sections)

    def has(section, key, inherit):
        seen = set()
        while section in written and section not in seen:
            seen.add(section)
            values = dict(written[section])
            if key in values:
                return True
            if not inherit:
                return False
            section = values.get("PARENTCLASS")
        return False

    for section, image in TAB_SECTIONS.items():
        if section not in written:
            problems.append(f"{section}: section missing")
        elif not has(section, image.lstrip("@"), image.startswith("@")):
            problems.append(f"{section}/{image.lstrip('@')}: missing")


def _luminance(tcolor):
    """Relative luminance of a Windows colour value (red in the low byte)."""
    def channel(v):
        c = v / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = tcolor & 0xFF, (tcolor >> 8) & 0xFF, (tcolor >> 16) & 0xFF
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    """Contrast ratio of two Windows colour values, 1 to 21."""
    la, lb = sorted((_luminance(a), _luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


# Texts drawn on a band of their own section: the caption (inactive and
# active), the tool bar's, the drag bar's (the calendar's title) and the
# progress bars'.
TEXT_ON_BAND = ("FORMTITLE", "TOOLBAR", "DRAGBAR", "PROGRESSH", "PROGRESSV")
MIN_CONTRAST = 4.5


def check_text_contrast(sections, problems):
    """Each state's font colour against its band: the section's colour and
    both ends of its gradient."""
    for section, keys in sections:
        if section not in TEXT_ON_BAND:
            continue
        values = dict(keys)
        for prefix in ("", "HOT"):
            font = values.get(prefix + "FONTCOLOR")
            if font is None:
                continue
            band = []
            if prefix + "COLOR" in values:
                band.append(int(values[prefix + "COLOR"]))
            elif prefix == "HOT":
                # A hot state without a colour of its own is painted white.
                band.append(0xFFFFFF)
            if values.get(prefix + "GRADIENTDATA"):
                band += [int(v) for v in values[prefix + "GRADIENTDATA"].split(";")[:2]]
            for colour in band:
                ratio = contrast(int(font), colour)
                if ratio < MIN_CONTRAST:
                    problems.append(f"{section}/{prefix}FONTCOLOR: contrast {ratio:.2f}:1 against "
                                    f"{colour}, below {MIN_CONTRAST}:1")


# The menu line: a skin without it leaves the main menu's bar to stand-in
# colours.  Its captions read on the line in either state of the form, and
# a hot caption also on the hot menu item it is written over.
MENU_LINE_KEYS = ("COLOR", "HOTCOLOR", "FONTCOLOR", "HOTFONTCOLOR")


def check_menu_line(sections, problems):
    written = dict(sections)
    if "MENULINE" not in written:
        problems.append("MENULINE: section missing")
        return
    values = dict(written["MENULINE"])
    missing = [key for key in MENU_LINE_KEYS if key not in values]
    for key in missing:
        problems.append(f"MENULINE/{key}: missing")
    if missing:
        return
    line = [int(values["COLOR"]), int(values["HOTCOLOR"])]
    item = dict(written.get("MENUITEM", []))
    hot_bands = line + ([int(item["HOTCOLOR"])] if "HOTCOLOR" in item else [])
    for key, bands in (("FONTCOLOR", line), ("HOTFONTCOLOR", hot_bands)):
        for colour in dict.fromkeys(bands):
            ratio = contrast(int(values[key]), colour)
            if ratio < MIN_CONTRAST:
                problems.append(f"MENULINE/{key}: contrast {ratio:.2f}:1 against {colour}, "
                                f"below {MIN_CONTRAST}:1")


# The gauge's light band shows where its bar's LRGN image is not white:
# inside the bar's outline, never on it.
def check_light_region(sections, master, problems):
    values = dict(dict(sections).get("PROGRESSH", []))
    value = values.get("LRGN")
    if value is None or not BORDER_VALUE.match(value):
        problems.append("PROGRESSH/LRGN: missing or not a border image")
        return
    left, top, right, bottom, frames, borders, _ = image_region(value)
    _, _, rows = master
    fw, fh = (right - left) // frames, (bottom - top) // 2
    ring = [(x, y) for y in range(fh) for x in range(fw) if x in (0, fw - 1) or y in (0, fh - 1)]
    if any(rows[top + y][left + x] != (255, 255, 255) for x, y in ring):
        problems.append("PROGRESSH/LRGN: the outline ring is not white")
    if rows[top + fh // 2][left + fw // 2][0] == 255:
        problems.append("PROGRESSH/LRGN: the band does not show in the middle")


def check_picture(name, path, size, problems):
    with open(path, "rb") as f:
        data = f.read()
    try:
        w, h, _rows, kinds = imagefiles.decode_png_rgba(data)
    except ValueError as e:
        problems.append(f"{name}: {e}")
        return
    if (w, h) != size:
        problems.append(f"{name}: {w} x {h}, expected {size[0]} x {size[1]}")
    if b"gAMA" in kinds:
        problems.append(f"{name}: has a gAMA chunk")


def run(description_path, master_path, pictures):
    """pictures: name -> (path, (width, height)).  Returns the problems found."""
    problems = []
    with open(description_path, "rb") as f:
        sections = parse_description(f.read(), problems)
    master = imagefiles.read_bmp24(master_path)
    names = [s for s, _ in sections]
    if len(set(names)) != len(names):
        problems.append("a section is written twice")
    for section, keys in sections:
        seen = set()
        for key, value in keys:
            if key in seen:
                problems.append(f"{section}/{key} is written twice")
            seen.add(key)
            if check_value(section, key, value, problems):
                check_region(f"{section}/{key}", image_region(value), master, problems)
    check_glyph_sets(sections, problems)
    check_required_sections(sections, problems)
    check_named_sections(sections, problems)
    check_combo_button(sections, problems)
    check_borderless_sections(sections, problems)
    check_tab_sections(sections, problems)
    check_text_contrast(sections, problems)
    check_menu_line(sections, problems)
    check_light_region(sections, master, problems)
    for name, (path, size) in pictures.items():
        check_picture(name, path, size, problems)
    return problems
