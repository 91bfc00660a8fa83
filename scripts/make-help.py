#!/usr/bin/env python3
"""Writes the program's help file data/help/tillwise.DOC.

The help file is plain single-byte text with CR LF line ends. Markers "#$K:<key>#" divide it
into subjects (P), sections (S) and items (I); a window asks for topic
subject * 100000 + section * 1000 + item. The items of the parameter and option sections are
made from the parameter and option table of the program, one item per help offset.

Run it after changing a text below or the parameter and option table; the file is checked in.
"""
import pathlib
import re
import textwrap

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "data" / "help" / "tillwise.DOC"


def english_texts():
    texts = {}
    for m in re.finditer(r'\{(\d+), "((?:[^"\\]|\\.)*)"\}', (ROOT / "src/base/EnglishTexts.cpp").read_text("latin-1")):
        texts[int(m.group(1))] = m.group(2)
    return texts


TEXTS = english_texts()


def plain(text):
    text = text.replace("&&", "\0").replace("&", "").replace("\0", "&")
    return re.sub(r"\\x[0-9a-fA-F]{2}", "'", text).strip()


def catalogue(name):
    source = (ROOT / "src/options/OptionCatalogue.cpp").read_text("latin-1")
    block = source[source.index("constexpr Entry %s[]" % name):]
    block = block[: block.index("};")]
    return [(int(a), int(b), int(c), d) for a, b, c, d in re.findall(r'\{(\d+), (\d+), (\d+), "((?:[^"\\]|\\.)*)"\}', block)]


def file_names():
    source = (ROOT / "src/store/RegisterFileTable.cpp").read_text("latin-1")
    ids = (ROOT / "src/store/RegisterFileId.h").read_text("latin-1")
    numbers = dict((m.group(1), int(m.group(2))) for m in re.finditer(r"(\w+) = (\d+)", ids))
    names = {}
    for m in re.finditer(r"\{File::(\w+), (\d+),", source):
        n = numbers[m.group(1)]
        names[n] = plain(TEXTS.get(int(m.group(2)), "")) or "File %d" % n
    return names


class Help:
    def __init__(self):
        self.parts = []

    def entry(self, key, title, *paragraphs):
        # One line per paragraph (the viewer wraps them); a list keeps its lines.
        body = [title, ""]
        for p in paragraphs:
            if isinstance(p, list):
                body.extend(p)
                body.append("")
                continue
            for paragraph in re.split(r"\n\s*\n", textwrap.dedent(p).strip("\n")):
                body.append(" ".join(line.strip() for line in paragraph.split("\n")))
                body.append("")
        self.parts.append("#$K:%s#%s" % (key, "\r\n".join(body)))

    def text(self):
        return "\r\n".join(self.parts) + "\r\n#$K:E#\r\n"


PLACEHOLDER = """
    This window is not part of this version of the program yet. The menu item that opens
    it tells you so. When it comes, this page describes it.
"""

FILE_EDITOR = """
    The register file editor shows the records of the file "{name}" (file {n}) as a table:
    one line per record, one column per field. Click a cell and type to change it; fields
    with a fixed list of values open a list, flag fields show their flags as switches.
    The field panel below the table explains the field of the current cell.

    OK saves the file into the application; Cancel leaves the file as it was when the
    editor opened. Send the file to the register afterwards with "Send to Reg".
"""

FILE_EDITOR_ITEMS = [
    ("Records and fields", """
        Each line is one record of the register file, numbered as the register numbers
        it. The number of records is set in the configuration (Program, Configuration,
        double-click the file). Empty captions are allowed; the register prints nothing
        for them.
    """),
    ("Messages", """
        "Value out of range": the number typed is larger than the field allows; the old
        value is kept. Type a smaller number.

        "Discard Changes Are you sure ?": you pressed Cancel after changing records.
        Answer Yes to throw the changes away, No to go back to the editor.
    """),
]

FILE_CONFIG = """
    The file configuration window sets the size of the register file "{name}" (file {n}):
    the number of records and, for files that have them, the caption size, the number of
    totalizer periods and the flags that decide which fields the register keeps.

    The memory the file takes in the register is shown at the bottom and counted into the
    total of the configuration window. A register has a fixed amount of memory: when the
    total goes above it, the configuration window shows the total in red and the register
    refuses the configuration. Lower the number of records of the large files (PLU, clerks,
    user reports) until it fits.
"""

FILE_CONFIG_ITEMS = [
    ("Records", """
        The number of records of the file. Records above the new number are lost when the
        application is saved; the register clears them when the configuration is sent.
    """),
    ("Sizes and periods", """
        Caption size: characters of each caption. Periods: how many totalizer periods
        (daily, weekly, ...) the register keeps for the file. Each period costs memory for
        every record.
    """),
]


def build():
    h = Help()
    files = file_names()

    # 1: the main window and the Program menu
    h.entry("P1", "The main window and the Program menu", """
        Tillwise prepares the programming of the cash registers you look after: you build an
        application (the register's configuration and all its files) on the PC, send it to
        one or more registers, and read it back, reports included.

        The Program menu opens, creates, copies, saves and deletes applications and sends
        them to the register or loads them from it. The title bar shows the open
        application; the menus that need an application are disabled while none is open.
    """)
    h.entry("S1", "The main window", """
        The window shows the open application's configuration as an overview. The status
        bar shows the program version, the connection in use and the open application.
    """)
    h.entry("I1", "Register information panel", """
        After "Information" (Communication menu) or a transfer, the panel at the bottom
        right shows the model, firmware and serial number of the register. When the
        firmware is too old for this program, the panel says so in red and "Update CR"
        offers the firmware update.
    """)
    h.entry("I2", "Language panel", """
        The language panel at the bottom left chooses the language of the program's texts.
        The language files live in the "lang" folder beside the program.
    """)
    h.entry("S2", "Load, save and send", """
        "Load from Disk" opens an application file (.vap) or a configuration container
        (.vcc). "Send to Reg" sends the whole application or single files to the register;
        "Load from Reg" reads them back. Before each transfer the program asks which
        register (when there are several) and, when a password is set, the password.

        When a transfer fails, the message names the file and the reason. Check the cable or
        the network address (Communication, Settings) and try again.
    """)

    # 2: the Help menu
    h.entry("P2", "The Help menu", """
        Contents opens this help. Send Mail prepares a mail to support with the register's
        data attached. What's new shows the changes of this version.
    """)
    h.entry("S1", "Help viewer", """
        The help is divided into subjects (one per menu), sections (one per window) and
        items (one per group of fields). Click a line of the list to open it; click the
        subject or section title at the top to go back one level. Every window's Help
        button and F1 open the page of that window.
    """)
    h.entry("I1", "Index", "Index shows the list of subjects again.")
    h.entry("I2", "Find", """
        Find searches the page shown, from the cursor to the end. "Match case" and "Whole
        word" narrow the search. "Not Found !!" means the text is not on this page: go to
        another page with Index and search again.
    """)
    h.entry("I3", "Print", """
        Print prints the page shown on the printer you choose, or into a PDF file.
    """)
    h.entry("S2", "Support mail", """
        Send Mail prepares a mail to support in your own mail program; nothing is sent
        until you press Send there. Choose what to attach:

        Tillwise Configuration: a configuration container (.vcc), by default the one of
        the open application. "Load VCC File" chooses another one. "no Configuration
        selected" means that the mail goes without attachment.

        Load From Cash Register: the program reads the register's information, its
        configuration and a backup of its memory and packs them into one ZIP file. This
        takes a few minutes with a large memory. The files are kept in the temporary folder
        until the program closes.

        The mail is filled in with the register's model, serial number and firmware; add
        your name, company and a description of the fault. When no mail program is set up,
        the program opens a mail link instead and the body names the file to attach by hand.
    """)
    h.entry("S3", "What's new", """
        The what's-new window lists the changes of this version. It opens at start-up
        until you tick "Don't show on start up"; Help, What's new opens it at any time.
    """)

    # 4: configuration
    h.entry("P4", "Configuration", """
        The configuration window (Program, Configuration) sets the register model, the
        country and the size of every register file. The list shows each file with its
        number of records and the memory it takes; double-click a file to change its size.
        The total at the bottom must stay within the memory of the model.

        "General Options" opens the logos, zones and general switches; "Report Sizes" the
        sizes of the report totalizers. OK saves the configuration into the application;
        send it to the register with "Send to Reg", Configuration.

        Changing the model or the country resets the values that the model or country
        prescribes. When the register refuses a configuration, check the memory total.
    """)
    h.entry("S3", "General options", """
        The general options set the logos printed on receipts, the number of time, day and
        date zones, and switches that change how the register counts and prints.
    """)
    h.entry("I1", "Logos", """
        Logo 1 and Logo 2: the graphic logos printed at the top and bottom of the receipt
        (0: none). Screen logo: the picture on the customer display. The pictures themselves
        are set in System, Logos.
    """)
    h.entry("I2", "Zones", """
        The number of time zones, day-of-week zones, day-of-month zones and date-to-date
        zones. The zone tables (System menu) list as many zones as set here.
    """)
    h.entry("I3", "Switches", """
        12-digit prices, the non-resettable grand total, periods 3 and 4 for the backup, the
        validation counter, the ticket code and the daily receipt totals. Some countries
        prescribe the grand total and the receipt totals: their switches are then greyed.
        The VBC switches are available only when VBC is on.
    """)
    h.entry("S4", "Report sizes", """
        The number of digits of the report totalizers for each period. Larger totalizers
        take more memory in the register; smaller ones can overflow in busy shops.
    """)
    for n in range(1, 42):
        name = files.get(n, "File %d" % n)
        h.entry("S%d" % (9 + n), "File configuration: " + name, FILE_CONFIG.format(name=name, n=n))
        for k, (title, text) in enumerate(FILE_CONFIG_ITEMS, 1):
            h.entry("I%d" % k, title, text)

    # 5: files
    h.entry("P5", "The Files menu", """
        Each item of the Files menu opens the editor of one register file of the open
        application: departments, PLU, clerks, tenders and so on.
    """)
    h.entry("S1", "CSV export and import", """
        The register files can be exchanged with other programs as CSV files (text with
        one record per line and fields separated by ";").
    """)
    h.entry("I2", "CSV export", """
        "Export Data" on the file editor's pop-up menu writes the rows of the editor into a
        CSV file. The left list holds the columns of the grid: tick the ones to write.
        "Field Separator" is the character between fields (";" by default), "Text
        Separator" the character around texts (a double quote by default; a text separator
        inside a text is written twice). "First Line Column Header" writes the column
        captions as the first line; "Selection" writes only the selected rows. Spreadsheet
        programs read the file as it is: its first line "sep=;" names the separator.
    """, """
        The separators and the header choice are kept for the next exchange. When the file
        cannot be created the dialog stays open, so that another name can be chosen.
    """)
    h.entry("I3", "CSV import", """
        "Import Data" reads a CSV file into the editor's rows. The left list holds the
        columns of the grid, the right list the columns found in the file: tick the columns
        to fill on the left and the columns to take them from on the right; they pair in
        order. With the key column ticked (the record number, or the article code in PLU
        article mode) every line goes to the record it names: article codes are padded with
        leading zeros, and a code not yet in the file becomes a new article while there is
        room. Without the key the lines fill the rows from the first one on.
    """, """
        Prices without decimals get the decimals of the application ("12" becomes "12,00").
        Nothing is saved until OK of the editor; Cancel of the editor undoes the import. A
        file that cannot be read, or whose lines are not CSV, is refused with a message and
        nothing changes.
    """)
    for n in range(1, 42):
        name = files.get(n, "File %d" % n)
        if n == 22:
            h.entry("S25", "Endorsement messages", """
                The endorsement messages are the texts printed on a cheque or a slip put into
                the slip printer. Each message has several lines; type them into the table.
                OK saves them into the application.
            """)
            continue
        h.entry("S%d" % (3 + n), "Register file editor: " + name, FILE_EDITOR.format(name=name, n=n))
        for k, (title, text) in enumerate(FILE_EDITOR_ITEMS, 1):
            h.entry("I%d" % k, title, text)

    # 6: system
    h.entry("P6", "The System menu", """
        The System menu sets the parameters and options of the register, the zone tables,
        the logos and the texts that the register prints and shows.
    """)
    parameters = catalogue("kParameters")
    options = catalogue("kOptions")
    h.entry("S1", "Parameters", """
        Parameters are numbers that set how the register works: ports and printers, times,
        decimals, limits. The parameters window shows them on tabs by subject; type a value
        in the cell beside the name. Each value is limited to the range the register
        accepts. Help and F1 open the page of the parameter of the current cell.
    """)
    write_catalogue(h, parameters, "parameter", """
        Type the value in the cell beside the name. A value outside the range allowed is
        refused and the old value stays.
    """)
    h.entry("S2", "Options", """
        Options are switches that turn functions of the register on or off. Tick an option
        to turn it on. The filter field finds options by a word of their name. Help and F1
        open the page of the selected option.
    """)
    write_catalogue(h, options, "option", """
        Tick the option to turn it on, untick it to turn it off. The change reaches the
        register with the next "Send to Reg" of the configuration.
    """)
    zones = [(3, "Time zones"), (4, "Day of week zones"), (5, "Day of month zones"), (6, "Date to date zones")]
    for s, title in zones:
        h.entry("S%d" % s, title, """
            Each line of the table is one zone: where it ends and, when the application has
            price levels, the price level that applies in it. The register uses the zones for
            its zone reports and to switch price levels automatically. The number of zones is
            set in Configuration, General Options.

            A zone end must be later than the end of the zone before it; an end typed out of
            range is refused.
        """)
    h.entry("S7", "Receipt header", """
        The lines printed at the top of every receipt: shop name, address, tax number.
        Type each line into the table; long lines are cut to the register's line width.
        Ctrl+L puts a form feed into a line.
    """)
    h.entry("S8", "Receipt trailer", """
        The lines printed at the end of every receipt, for example opening hours or a
        thank-you line.
    """)
    h.entry("S9", "Graphic logo", """
        The picture printed at the top of the receipt. "Load Logo" reads a picture file;
        it is scaled to the logo size of the printer and turned into black and white,
        either with a threshold (Monochrome) or with dots (Dithering). The preview shows
        what the printer will print.
    """)
    h.entry("S10", "Bottom logo", """
        The picture printed at the end of the receipt; it works like the graphic logo.
    """)
    h.entry("S11", "Screen logo", """
        The picture shown on the register's screen or customer display; its colours are
        kept.
    """)
    h.entry("S12", "Slip header", "The lines printed at the top of a slip (in the slip printer).")
    h.entry("S13", "Slip trailer", """
        The lines printed at the end of a slip. In Germany this window holds the owner data
        that the register prints for the tax authority.
    """)
    h.entry("S14", "Tare table", """
        The ten tare weights that the register subtracts when a tare key is pressed with a
        scale. Type the weight in the register's weight unit.
    """)
    h.entry("S15", "Texts", """
        The fixed texts of the register: general texts, error and general messages, day
        and month names, programming texts. Each line shows the text number and the text;
        texts longer than the entry size are cut when saved.
    """)

    # 7: keyboard
    h.entry("P7", "The Keyboard menu", """
        The keyboard editor places functions, departments and PLUs on the keys of the
        register's keyboard, on every keyboard level. "Standard Keyboard" edits the keyboard
        the register is set up with; "Extra Keyboard" edits the extra levels of a touch
        register. The editor works on copies: Cancel puts every keyboard file back as it
        was, OK keeps the changes and marks them for the next "Send to Reg".
    """, """
        The editor draws the keyboard as the register shows it. Click a key to see its
        details on the right: key number, key code, what kind of key it is (function,
        department, PLU, clerk and so on) and the record it calls, with the record's name
        from the register files. Change the kind and the record there; a code that names no
        record shows "Invalid Keycode".
    """, """
        The right mouse button opens the key menu: the default text (the record's name) or
        a text of your own, a picture for the key (touch registers; the picture is scaled
        to the key and converted to the register's colours), background and text colours,
        the font, copy and paste of a key (also to another level), joining neighbouring keys
        into one larger key and splitting them again, and the name of the level.
    """, """
        Choosing another keyboard type asks whether the keys are to be converted to the new
        layout or cleared. The zoom slider makes the drawing larger or smaller; the zoom
        and the window size are kept for each keyboard type. "Print" prints key-matrix
        keyboards as a key plan. "Save" and "Load" keep a keyboard in a key file to use it
        in another application.
    """)

    # 8: reports
    h.entry("P8", "The Report menu", """
        The Report menu reads reports from the register, shows report files, deletes them
        and runs the store management.
    """)
    h.entry("S1", "Get report", """
        Choose the report from the list and the registers to read it from. X reads the
        totals without clearing them, Z reads and clears them. "Consolidate" adds the
        reports of several registers into one. The report is saved as a file in the
        application's report folder and shown.
    """)
    h.entry("I1", "Messages", """
        "No report found": the register has no data for that report and period.

        A transfer error: check the connection and read the report again; a Z report is
        cleared in the register only when it has been read completely.
    """)
    h.entry("S2", "View report", """
        The report viewer shows a report file as a table. The font list changes the font of
        the table. "Print" prints the report, "Delete" deletes the report file.
    """)
    h.entry("S3", "Store management", """
        The store management updates the stock of the PLU file from the sales of a store
        report. It runs only when the PLU file's store-management flag is set.
    """)

    # 9: communication
    h.entry("P9", "The Communication menu", """
        The Communication menu sets up the connection to the registers (serial port, LAN
        or WAN), reads the register's information and sets its network address.
    """)
    h.entry("S3", "IP configuration", """
        The network addresses of the register: its IP address, the subnet mask and the
        default gateway, and for WAN the public address or the host name (DNS) under
        which the register is reached.

        Every address has four numbers from 0 to 255. "Invalid IP address" means that a
        number is out of range or that the address is not usable for a device (for example
        the network's own address). Ask the shop's network administrator for free
        addresses.
    """)
    h.entry("S6", "Connection settings", """
        How the PC reaches the registers: COM (a serial cable or a modem), LAN (the
        register is in the same network) or WAN (over the internet). One register or
        several registers: with several, every transfer asks which registers to use.

        Report format: text, binary or both. Modem Init: the command string sent to the
        modem before dialling. Time and date: the register's clock is set at every
        transfer. Dial prompting: the program asks before it dials.
    """)
    h.entry("S7", "Interface settings", """
        The port and speed of the serial connection, or the network address and port of the
        register, for the transfer that follows. The values are stored with the
        connection settings. Cancel stops the transfer.
    """)
    return h.text()


def write_catalogue(h, entries, kind, advice):
    by_offset = {}
    for number, _, offset, name in entries:
        if offset:
            by_offset.setdefault(offset, []).append((number, name))
    for offset in range(1, max(by_offset) + 1):
        named = by_offset.get(offset, [])
        if not named:
            h.entry("I%d" % offset, "Reserved", "This %s is not used by the registers of this version." % kind)
            continue
        title = plain(named[0][1].replace("\\\"", '"'))
        lines = ["%s %d: %s" % (kind.capitalize(), n, plain(name.replace("\\\"", '"'))) for n, name in named]
        h.entry("I%d" % offset, title, lines, advice)


if __name__ == "__main__":
    OUT.write_bytes(build().encode("latin-1"))
    print("wrote", OUT)
