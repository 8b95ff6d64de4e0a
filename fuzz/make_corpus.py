#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets into fuzz/corpus/."""
import io, os, zipfile, json, struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Stream parsers: the first byte only sets where the stream is cut.
ncid = {
    "greeting": "200 NCID Server: ncidd (NCID) 1.14\n210 End of call log\n",
    "call": "CID: *DATE*12142026*TIME*1230*LINE*1*NMBR*05321234567*MESG*NONE*NAME*AHMET YILMAZ*\r\n",
    "private": "CID: *DATE*12142026*TIME*1231*LINE*2*NMBR*PRIVATE*MESG*NONE*NAME*NO NAME*\n",
    "history": "CIDLOG: *DATE*12142026*TIME*1000*LINE*1*NMBR*02121112233*MESG*NONE*NAME*X*\nCIDINFO: *LINE*1*RING*2*\n",
    "turkish": "CID: *DATE*12142026*TIME*0905*LINE*HAT1*NMBR*+905551112233*MESG*NONE*NAME*ŞÜKRÜ ÇAĞLAR\u200e*\n",
}
for name, text in ncid.items():
    put("ncid", name, b"\x07" + text.encode("utf-8"))

modem = {
    "call": "RING\r\n\r\nDATE = 1214\r\nTIME = 1230\r\nNMBR = 05321234567\r\nNAME = AHMET\r\n\r\nRING\r\n",
    "unknown": "RING\r\nDATE = 1214\r\nTIME = 1231\r\nNMBR = P\r\n\r\n",
    "answers": "AT+VCID=1\r\nOK\r\nATI3\r\nU.S. Robotics 56K\r\nOK\r\nERROR\r\n",
    "ddn": "RING\nDATE=0101\nTIME=0000\nDDN_NMBR=02121112233\nMESG=8001\n\n",
}
for name, text in modem.items():
    put("modem", name, b"\x03" + text.encode("utf-8"))

# Zip archives and workbooks.
def zipped(files, method=zipfile.ZIP_DEFLATED, force64=False):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", method) as z:
        for n, content in files.items():
            info = zipfile.ZipInfo(n, (2026, 12, 14, 12, 0, 0))
            info.compress_type = method
            with z.open(info, "w", force_zip64=force64) as w:
                w.write(content.encode("utf-8") if isinstance(content, str) else content)
    return buf.getvalue()

CT = '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'
WB = ('<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
      'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
      '<sheets><sheet name="Cariler" sheetId="1" r:id="rId1"/></sheets></workbook>')
RELS = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/></Relationships>')
SS = '<sst><si><t>Adı</t></si><si><r><t>Ahmet </t></r><r><t>Yılmaz</t></r><rPh><t>x</t></rPh></si></sst>'
STYLES = ('<styleSheet><numFmts><numFmt numFmtId="164" formatCode="dd/mm/yyyy\\ hh:mm"/>'
          '<numFmt numFmtId="165" formatCode="[h]:mm;&quot;d&quot;"/></numFmts>'
          '<cellXfs><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="20"/></cellXfs></styleSheet>')
SHEET = ('<worksheet><sheetData>'
         '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>Tutar</t></is></c></row>'
         '<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>1234.5</v></c><c r="C2" s="1"><v>46000</v></c>'
         '<c r="D2" s="2"><v>46000.5</v></c><c r="E2" s="3"><v>1.25</v></c><c r="F2" t="b"><v>1</v></c></row>'
         '<row><c t="str"><f>A1</f><v>formül</v></c><c t="d"><v>2026-12-14T10:00:00</v></c><c t="e"><v>#DIV/0!</v></c>'
         '<c r="AB3" s="4"><v>0.75</v></c></row>'
         '</sheetData></worksheet>')
book = {"[Content_Types].xml": CT, "xl/workbook.xml": WB, "xl/_rels/workbook.xml.rels": RELS,
        "xl/sharedStrings.xml": SS, "xl/styles.xml": STYLES, "xl/worksheets/sheet1.xml": SHEET}
put("xlsx", "book", zipped(book))
put("xlsx", "stored", zipped(book, zipfile.ZIP_STORED))
minimal = {"xl/workbook.xml": '<workbook><sheets><sheet name="S" r:id="x"/></sheets></workbook>',
           "xl/worksheets/sheet1.xml": '<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>'}
put("xlsx", "minimal", zipped(minimal))
put("xlsx", "absolute-target", zipped({"xl/workbook.xml": WB, "xl/_rels/workbook.xml.rels": RELS.replace("worksheets/", "/xl/worksheets/"),
                                       "xl/worksheets/sheet1.xml": SHEET}))

put("zip", "deflated", zipped({"a": "merhaba " * 20, "dir/b.txt": "x"}))
put("zip", "stored", zipped({"a": "stored"}, zipfile.ZIP_STORED))
put("zip", "zip64", zipped({"a": "zip64 entry " * 5}, force64=True))
put("zip", "empty", zipped({}))
put("zip", "comment", zipped({"a": "c"}) + b"")

# INI files as the program writes and reads them.
put("ini", "db", "[DB]\nServer=localhost\nUser=SYSDBA\nPassword=secret\n\n[Genel]\nFirma=01\n")
put("ini", "crlf", "; comment\r\n[Kasa]\r\n Kolon 1 = değer=iki\r\n[kasa]\r\nKolon 1=ikinci\r\n=boş\r\n[]\r\nx")
put("ini", "nosection", "anahtar=değer\n[Yeni]\nAnahtar=0\n")

# Grid layouts as the grid saves them.
def layout(columns, version=1):
    return json.dumps({"velora-grid-layout": version, "views": {"view": {"columns": columns}}}, indent=1)

col = lambda block, pos, width=80, visible=True, sort="none", group=-1: {
    "block": block, "position": pos, "width": width, "visible": visible, "sort": sort, "group": group}
put("layout", "full", layout({"#": col("left", 0), "DURUM": col("left", 1, group=0), "CARI_ADI": col("middle", 0, 150),
                              "TARIH": col("middle", 1, sort="descending"), "TOPLAM": col("right", 0),
                              "BAKIYE": col("middle", 2, visible=False), "NOT": col("right", 1, group=1)}))
put("layout", "partial", layout({"TOPLAM": col("left", 5, 3000, sort="ascending"), "NOT": col("middle", 0, 2)}))
put("layout", "odd", layout({"TARIH": {"block": 7, "position": -3, "width": "x", "group": 99999999999},
                             "DURUM": col("right", 2147483647, group=2147483647)}))
put("layout", "other-version", layout({}, 2))

# Slip templates.
with open(os.path.join(HERE, "..", "src", "orders", "Rp1.fr3"), encoding="utf-8") as f:
    put("template", "delivery", f.read())
put("template", "roll", "@sayfa 80mm\n@kenar 2 3 2 3\n@yazi Mono 8\n@govde\n<b>{Rp1.ID}</b> {{x}}\n@tekrar Rp2\n{#}. {Rp2.STOK_ADI} {Rp2.MIKTAR:miktar} {Rp2.TUTAR:para}\n@son\n{Rp1.TARIH:tarih} {Rp1.SAAT:saat} {Rp1.X:tarihsaat} {Rp1.N:tamsayi}\n")
put("template", "faults", "@sayfa A5 yatay\n@govde dar\n@govde genis\n@tekrar Rp9\n{Rp1.ID:yok}\n@son\n@son\n{Rp1.\n")

# Inputs that once crashed a reader, kept so the replay proves them fixed.
bomb = bytearray(zipped({"xl/workbook.xml": "<workbook/>"}))
at = bomb.rfind(b"PK\x01\x02")
struct.pack_into("<I", bomb, at + 24, 0x7FFFFFF0)  # a 2 GiB entry from a few bytes
put("zip", "crash-size-beyond-deflate", bytes(bomb))
put("xlsx", "crash-size-beyond-deflate", bytes(bomb))
styles1 = '<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>'
for name, cells in {
    "column-overflow": '<row><c r="ZZZZZZZZZZZZ1"><v>1</v></c></row>',
    "row-overflow": '<row r="-2147483648"><c><v>1</v></c></row>',
    "row-beyond-sheet": '<row><c r="XFD2147483647"><v>1</v></c><c><v>2</v></c></row>',
    "date-out-of-range": '<row><c s="1"><v>1e300</v></c></row>',
    "date-not-a-number": '<row><c s="1"><v>nan</v></c><c s="1"><v>-inf</v></c></row>',
}.items():
    put("xlsx", "crash-" + name, zipped({"xl/workbook.xml": minimal["xl/workbook.xml"], "xl/styles.xml": styles1,
                                          "xl/worksheets/sheet1.xml": "<worksheet><sheetData>" + cells + "</sheetData></worksheet>"},
                                         zipfile.ZIP_STORED))

# Workbooks of both formats: the .xlsx seeds, and the start of a compound
# document as an .xls file begins (the header and an empty sector table).
for name in ("book", "stored", "minimal"):
    with open(os.path.join(HERE, "corpus", "xlsx", name), "rb") as f:
        put("workbook", "xlsx-" + name, f.read())
cfb = bytearray(512)
cfb[0:8] = bytes.fromhex("D0CF11E0A1B11AE1")
struct.pack_into("<HHHHH", cfb, 24, 0x3E, 3, 0xFFFE, 9, 6)
struct.pack_into("<I", cfb, 48, 0xFFFFFFFE)
put("workbook", "xls-header", bytes(cfb) + bytes(512))
