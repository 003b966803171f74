#!/usr/bin/env python3
"""Makes resources/template/orla.xls, the business-plan template of a new project.

Writes the workbook as a flat OpenDocument spreadsheet (.fods) and has
LibreOffice convert it to Excel 97-2003. Then converts the result back to CSV,
one file per sheet, and checks that the headings and the computed numbers
survived the round trip.

Finally prints it to PDF and checks that every sheet fits on one page.

Needs: python3 (standard library), LibreOffice Calc and poppler-utils
(apt-get install libreoffice-calc-nogui poppler-utils). The build does not run this; it
copies the committed orla.xls.

Usage: tools/make_orla_xls.py [output.xls]
"""

import csv
import os
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape, quoteattr

YEARS = ["Год 1", "Год 2", "Год 3", "Год 4", "Год 5"]
YEAR_COLUMNS = "BCDEF"
TOTAL_COLUMN = "G"

INVESTMENT = [
    ("Оборудование", [1200000, 0, 300000, 0, 0]),
    ("Ремонт помещения", [400000, 0, 0, 0, 0]),
    ("Оборотный капитал", [300000, 100000, 0, 0, 0]),
]
REVENUE = [
    ("Продажа продукции", [1800000, 2600000, 3200000, 3600000, 3900000]),
    ("Оказание услуг", [300000, 450000, 600000, 700000, 750000]),
    ("Прочие доходы", [0, 50000, 50000, 60000, 60000]),
]
COSTS = [
    ("Сырьё и материалы", [700000, 950000, 1150000, 1300000, 1400000]),
    ("Заработная плата", [900000, 1000000, 1100000, 1200000, 1250000]),
    ("Аренда помещения", [240000, 240000, 240000, 240000, 240000]),
    ("Коммунальные платежи", [60000, 65000, 70000, 75000, 80000]),
    ("Налоги", [120000, 180000, 230000, 270000, 300000]),
]

SUMMARY = "Резюме"
INVEST_SHEET = "Инвестиции"
REVENUE_SHEET = "Доходы"
COSTS_SHEET = "Затраты"
CASH_SHEET = "Движение денежных средств"


# ------------------------------------------------------------------ cells

class Text:
    def __init__(self, text, style="label"):
        self.text, self.style = text, style


class Number:
    def __init__(self, value, style="num"):
        self.value, self.style = value, style


class Formula:
    """An OpenFormula expression and the value it must come to."""

    def __init__(self, formula, expected, style="num"):
        self.formula, self.expected, self.style = formula, expected, style


def ref(sheet, cell):
    return "['%s'.%s]" % (sheet, cell)


def local(cell):
    return "[.%s]" % cell


def item_sheet(title, items, total_label):
    """A sheet of items by year; each row and each year is summed.
    Returns the rows and the row number of the totals (1-based)."""
    rows = [[Text(title, "title")], [], [Text("Статья", "head")] + [Text(y, "head") for y in YEARS] +
            [Text("Итого", "head")]]
    first = len(rows) + 1
    for name, values in items:
        r = len(rows) + 1
        rows.append([Text(name)] + [Number(v) for v in values] +
                    [Formula("SUM(%s:%s)" % (local("B%d" % r), local("F%d" % r)), sum(values), "num_total")])
    last = len(rows)
    r = last + 1
    totals = [sum(values[i] for _, values in items) for i in range(len(YEARS))]
    row = [Text(total_label, "label_total")]
    for col, value in zip(YEAR_COLUMNS, totals):
        row.append(Formula("SUM(%s:%s)" % (local("%s%d" % (col, first)), local("%s%d" % (col, last))), value,
                           "num_total"))
    row.append(Formula("SUM(%s:%s)" % (local("B%d" % r), local("F%d" % r)), sum(totals), "num_total"))
    rows.append(row)
    return rows, r, totals


def build():
    invest_rows, invest_total_row, invest = item_sheet("Инвестиции, руб.", INVESTMENT, "Итого инвестиций")
    revenue_rows, revenue_total_row, revenue = item_sheet("Доходы, руб.", REVENUE, "Итого доходов")
    costs_rows, costs_total_row, costs = item_sheet("Затраты, руб.", COSTS, "Итого затрат")

    operating = [revenue[i] - costs[i] for i in range(len(YEARS))]
    net = [operating[i] - invest[i] for i in range(len(YEARS))]
    cumulative = []
    running = 0
    for value in net:
        running += value
        cumulative.append(running)

    cash = [[Text("Движение денежных средств, руб.", "title")], [],
            [Text("Показатель", "head")] + [Text(y, "head") for y in YEARS] + [Text("Итого", "head")]]

    def linked(label, sheet, total_row, values):
        return [Text(label)] + [Formula(ref(sheet, "%s%d" % (c, total_row)), v) for c, v in zip(YEAR_COLUMNS, values)]

    def year_row(label, style, fn, values, with_total=True):
        r = len(cash) + 1
        row = [Text(label, "label_total" if style == "num_total" else "label")]
        for c, v in zip(YEAR_COLUMNS, values):
            row.append(Formula(fn(c), v, style))
        if with_total:
            row.append(Formula("SUM(%s:%s)" % (local("B%d" % r), local("F%d" % r)), sum(values), "num_total"))
        return row

    revenue_row = len(cash) + 1
    cash.append(linked("Доходы", REVENUE_SHEET, revenue_total_row, revenue) +
                [Formula("SUM([.B%d:.F%d])" % (revenue_row, revenue_row), sum(revenue), "num_total")])
    costs_row = len(cash) + 1
    cash.append(linked("Затраты", COSTS_SHEET, costs_total_row, costs) +
                [Formula("SUM([.B%d:.F%d])" % (costs_row, costs_row), sum(costs), "num_total")])
    operating_row = len(cash) + 1
    cash.append(year_row("Денежный поток от деятельности", "num_total",
                         lambda c: "%s-%s" % (local("%s%d" % (c, revenue_row)), local("%s%d" % (c, costs_row))),
                         operating))
    invest_row = len(cash) + 1
    cash.append(linked("Инвестиции", INVEST_SHEET, invest_total_row, invest) +
                [Formula("SUM([.B%d:.F%d])" % (invest_row, invest_row), sum(invest), "num_total")])
    net_row = len(cash) + 1
    cash.append(year_row("Чистый денежный поток", "num_total",
                         lambda c: "%s-%s" % (local("%s%d" % (c, operating_row)), local("%s%d" % (c, invest_row))),
                         net))
    cumulative_row = len(cash) + 1

    def running_formula(c):
        if c == "B":
            return local("B%d" % net_row)
        previous = YEAR_COLUMNS[YEAR_COLUMNS.index(c) - 1]
        return "%s+%s" % (local("%s%d" % (previous, cumulative_row)), local("%s%d" % (c, net_row)))
    cash.append(year_row("Накопленный денежный поток", "num_total", running_formula, cumulative, with_total=False))

    last_year = YEAR_COLUMNS[-1]
    summary = [
        [Text("Бизнес-план проекта", "title")],
        [],
        [Text("Название проекта"), Text("Новый проект", "value")],
        [Text("Срок планирования, лет"), Number(len(YEARS), "value_num")],
        [Text("Денежная единица"), Text("руб.", "value")],
        [],
        [Text("Основные показатели за весь срок", "head")],
        [Text("Инвестиции"), Formula(ref(INVEST_SHEET, "G%d" % invest_total_row), sum(invest))],
        [Text("Доходы"), Formula(ref(REVENUE_SHEET, "G%d" % revenue_total_row), sum(revenue))],
        [Text("Затраты"), Formula(ref(COSTS_SHEET, "G%d" % costs_total_row), sum(costs))],
        [Text("Денежный поток от деятельности"), Formula(ref(CASH_SHEET, "G%d" % operating_row), sum(operating))],
        [Text("Чистый денежный поток", "label_total"),
         Formula(ref(CASH_SHEET, "G%d" % net_row), sum(net), "num_total")],
        [Text("Накопленный денежный поток на конец срока", "label_total"),
         Formula(ref(CASH_SHEET, "%s%d" % (last_year, cumulative_row)), cumulative[-1], "num_total")],
    ]
    return [(SUMMARY, summary), (INVEST_SHEET, invest_rows), (REVENUE_SHEET, revenue_rows),
            (COSTS_SHEET, costs_rows), (CASH_SHEET, cash)]


# ------------------------------------------------------------------ .fods

STYLES = """
  <number:number-style style:name="N0">
   <number:number number:decimal-places="0" number:min-integer-digits="1" number:grouping="true"/>
  </number:number-style>
  <number:number-style style:name="N0neg" >
   <style:text-properties fo:color="#800000"/>
   <number:text>-</number:text>
   <number:number number:decimal-places="0" number:min-integer-digits="1" number:grouping="true"/>
  </number:number-style>
  <number:number-style style:name="N0signed">
   <number:number number:decimal-places="0" number:min-integer-digits="1" number:grouping="true"/>
   <style:map style:condition="value()&lt;0" style:apply-style-name="N0neg"/>
  </number:number-style>
%(columns)s
  <style:style style:name="co_year" style:family="table-column">
   <style:table-column-properties style:column-width="%(year_width)s"/>
  </style:style>
%(pages)s
  <style:style style:name="title" style:family="table-cell">
   <style:text-properties fo:font-size="14pt" fo:font-weight="bold" fo:color="#800000"/>
  </style:style>
  <style:style style:name="head" style:family="table-cell">
   <style:table-cell-properties fo:background-color="#c8e8e8" fo:border="0.5pt solid #008080"/>
   <style:paragraph-properties fo:text-align="center"/>
   <style:text-properties fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="label" style:family="table-cell"/>
  <style:style style:name="label_total" style:family="table-cell">
   <style:table-cell-properties fo:border-top="0.5pt solid #008080"/>
   <style:text-properties fo:font-weight="bold"/>
  </style:style>
  <style:style style:name="value" style:family="table-cell">
   <style:text-properties fo:color="#c04000"/>
  </style:style>
  <style:style style:name="value_num" style:family="table-cell" style:data-style-name="N0">
   <style:paragraph-properties fo:text-align="start"/>
   <style:text-properties fo:color="#c04000"/>
  </style:style>
  <style:style style:name="num" style:family="table-cell" style:data-style-name="N0signed"/>
  <style:style style:name="num_total" style:family="table-cell" style:data-style-name="N0signed">
   <style:table-cell-properties fo:border-top="0.5pt solid #008080"/>
   <style:text-properties fo:font-weight="bold"/>
  </style:style>
"""


# Printing: every sheet is one page wide (fit to the page width, as many pages
# down as its rows need); the sheets with the years side by side lie across
# the page. Label columns are as wide as their longest label in bold, with
# room for a wider substitute of the font (Gnumeric and Calc measure
# differently).
YEAR_WIDTH = "2.6cm"
LABEL_WIDTH = {
    SUMMARY: "10.5cm",
    INVEST_SHEET: "6cm",
    REVENUE_SHEET: "6cm",
    COSTS_SHEET: "6cm",
    CASH_SHEET: "7.5cm",
}
ORIENTATION = {
    SUMMARY: "portrait",
    INVEST_SHEET: "landscape",
    REVENUE_SHEET: "landscape",
    COSTS_SHEET: "landscape",
    CASH_SHEET: "landscape",
}


PAGE_SIZE = {"portrait": ("21cm", "29.7cm"), "landscape": ("29.7cm", "21cm")}


def page_styles():
    """A page style per sheet, so every sheet counts its pages from 1."""
    out = []
    for i, sheet in enumerate(ORIENTATION):
        orientation = ORIENTATION[sheet]
        width, height = PAGE_SIZE[orientation]
        # scale-to-X 1, scale-to-Y 0: one page wide, any number of pages down.
        out.append("""  <style:page-layout style:name="pl_%(i)d">
   <style:page-layout-properties fo:page-width="%(w)s" fo:page-height="%(h)s" style:print-orientation="%(o)s"
    fo:margin-top="1.5cm" fo:margin-bottom="1.2cm" fo:margin-left="1.5cm" fo:margin-right="1.5cm"
    style:print-page-order="ttb" style:first-page-number="1" style:scale-to-X="1" style:scale-to-Y="0"
    loext:scale-to-X="1" loext:scale-to-Y="0" style:print="charts drawings objects zero-values"/>
   <style:footer-style><style:header-footer-properties fo:min-height="0.6cm" fo:margin-top="0.3cm"/></style:footer-style>
  </style:page-layout>
  <style:style style:name="ta_%(i)d" style:family="table" style:master-page-name="mp_%(i)d">
   <style:table-properties table:display="true"/>
  </style:style>""" % {"i": i, "o": orientation, "w": width, "h": height})
    return "\n".join(out)


def column_styles():
    out = []
    for i, (name, width) in enumerate(LABEL_WIDTH.items()):
        out.append("""  <style:style style:name="co_label%d" style:family="table-column">
   <style:table-column-properties style:column-width="%s"/>
  </style:style>""" % (i, width))
    return "\n".join(out)


def label_style(sheet):
    return "co_label%d" % list(LABEL_WIDTH).index(sheet)


def table_style(sheet):
    return "ta_%d" % list(ORIENTATION).index(sheet)


def master_styles():
    # The footer names the sheet and the page; there is no header.
    out = ["<office:master-styles>"]
    for i in range(len(ORIENTATION)):
        out.append(""" <style:master-page style:name="mp_%d" style:page-layout-name="pl_%d">
  <style:header style:display="false"/>
  <style:footer><text:p><text:sheet-name>???</text:sheet-name> — страница <text:page-number>1</text:page-number></text:p></style:footer>
 </style:master-page>""" % (i, i))
    out.append("</office:master-styles>")
    return "\n".join(out)


def cell_xml(cell):
    if cell is None:
        return "<table:table-cell/>"
    style = ' table:style-name="%s"' % cell.style
    if isinstance(cell, Text):
        return '<table:table-cell%s office:value-type="string"><text:p>%s</text:p></table:table-cell>' % (
            style, escape(cell.text))
    if isinstance(cell, Number):
        return '<table:table-cell%s office:value-type="float" office:value="%d"/>' % (style, cell.value)
    # No cached result: LibreOffice computes every formula while converting,
    # so the check below tests the formulas, not numbers written here.
    return '<table:table-cell%s table:formula=%s office:value-type="float"/>' % (
        style, quoteattr("of:=" + cell.formula))


def fods(sheets):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<office:document'
           ' xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"'
           ' xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"'
           ' xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"'
           ' xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"'
           ' xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"'
           ' xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0"'
           ' xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"'
           ' xmlns:dc="http://purl.org/dc/elements/1.1/"'
           ' xmlns:loext="urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0"'
           ' office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">',
           '<office:meta><dc:title>Бизнес-план проекта</dc:title><dc:language>ru-RU</dc:language></office:meta>',
           '<office:automatic-styles>',
           STYLES % {"columns": column_styles(), "year_width": YEAR_WIDTH, "pages": page_styles()},
           '</office:automatic-styles>', master_styles(),
           '<office:body><office:spreadsheet>']
    for name, rows in sheets:
        out.append('<table:table table:name=%s table:style-name="%s">' % (quoteattr(name), table_style(name)))
        out.append('<table:table-column table:style-name="%s"/>' % label_style(name))
        out.append('<table:table-column table:style-name="co_year" table:number-columns-repeated="6"/>')
        for row in rows:
            out.append('<table:table-row>%s</table:table-row>' % "".join(cell_xml(c) for c in row or [None]))
        out.append('</table:table>')
    out.append('</office:spreadsheet></office:body></office:document>')
    return "\n".join(out)


# ------------------------------------------------------------------ LibreOffice

def soffice(profile, *args):
    program = shutil.which("libreoffice") or shutil.which("soffice")
    if program is None:
        sys.exit("LibreOffice is not installed: apt-get install libreoffice-calc-nogui")
    # A private profile, so a running LibreOffice of the user does not take the job.
    subprocess.run([program, "-env:UserInstallation=file://" + profile, "--headless", "--norestore"] + list(args),
                   check=True, stdout=subprocess.DEVNULL)


def check(xls, sheets, work, profile):
    """Reads the workbook back and compares every cell with what was meant."""
    back = os.path.join(work, "back")
    os.makedirs(back)
    # Separator, quote, UTF-8, first line 1; raw values instead of the display
    # format; last token -1: every sheet into its own file.
    options = "csv:Text - txt - csv (StarCalc):44,34,76,1,,1049,false,true,false,false,false,-1"
    soffice(profile, "--convert-to", options, "--outdir", back, xls)
    stem = os.path.splitext(os.path.basename(xls))[0]
    problems = []
    for name, rows in sheets:
        path = os.path.join(back, "%s-%s.csv" % (stem, name))
        if not os.path.exists(path):
            problems.append("sheet %s is missing" % name)
            continue
        with open(path, encoding="utf-8", newline="") as f:
            got = list(csv.reader(f))
        for r, row in enumerate(rows):
            for c, cell in enumerate(row):
                actual = got[r][c] if r < len(got) and c < len(got[r]) else ""
                if isinstance(cell, Text):
                    expected = cell.text
                else:
                    expected = str(cell.expected if isinstance(cell, Formula) else cell.value)
                if actual != expected:
                    problems.append("%s!%s%d: %r, expected %r" % (name, "ABCDEFG"[c], r + 1, actual, expected))
    return problems


def check_printing(xls, sheets, work, profile):
    """Prints the workbook to PDF: each sheet must fit on one page, as the
    template's sheets are short. Skipped without pdfinfo (poppler-utils)."""
    pdfinfo = shutil.which("pdfinfo")
    if pdfinfo is None:
        print("pdfinfo not found (apt-get install poppler-utils): printing not checked", file=sys.stderr)
        return []
    out = os.path.join(work, "print")
    os.makedirs(out)
    soffice(profile, "--convert-to", "pdf", "--outdir", out, xls)
    pdf = os.path.join(out, os.path.splitext(os.path.basename(xls))[0] + ".pdf")
    info = subprocess.run([pdfinfo, pdf], check=True, capture_output=True, text=True).stdout
    pages = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
    if pages != len(sheets):
        return ["the workbook prints on %d pages, not one per sheet (%d)" % (pages, len(sheets))]
    return []


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(
        os.path.join(here, "..", "resources", "template", "orla.xls"))
    sheets = build()
    with tempfile.TemporaryDirectory(prefix="orla-") as work:
        profile = os.path.join(work, "profile")
        source = os.path.join(work, "orla.fods")
        with open(source, "w", encoding="utf-8") as f:
            f.write(fods(sheets))
        soffice(profile, "--convert-to", "xls:MS Excel 97", "--outdir", work, source)
        xls = os.path.join(work, "orla.xls")
        with open(xls, "rb") as f:
            if f.read(8) != b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1":
                sys.exit("LibreOffice did not write an Excel 97-2003 workbook")
        problems = check(xls, sheets, work, profile) + check_printing(xls, sheets, work, profile)
        if problems:
            sys.exit("orla.xls does not read back as written:\n  " + "\n  ".join(problems))
        os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
        shutil.copyfile(xls, target)
    print(target)


if __name__ == "__main__":
    main()
