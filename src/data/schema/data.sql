/*
  Company database template (Bos_Data/DATA.FDB). Every company database is a
  byte copy of this file, so it is the one place where the company tables,
  their generators and the values the server derives are defined. The
  data-folder tool creates the file (UTF8, dialect 3) and runs this script in
  it.

  Schema version
  - The one-row table SURUM (ID 1) holds the schema version, the number of
    the last upgrade step the database has (data/Upgrade). A database without
    it is of version 0, made by the first version's script. Each change of
    this script is also an upgrade step (a script of this folder, listed in
    data/Upgrade), and the row below is stamped with the last step's number:
    at login the program runs the missing steps on an older company database,
    and the tests prove the first script plus every step gives what this
    script gives.

  Keys and references
  - Every table has an integer key (PR_ID in the two group trees) drawn from
    its own generator GEN_<TABLE>_ID. The windows draw the key when a row is
    begun; a row inserted without a key takes the generator's next value.
  - References between tables are plain integer columns. There are no
    foreign keys: deleting a product, place, person or customer must never be
    refused by the database; the windows check what they need themselves.
    The one deletion the database carries further is an order's: deleting a
    SIPARIS row deletes its lines (SIPARIS_STOK) and its payments (KASA), so
    nothing of a deleted order stays counted in stock, cash or balances.
  - Indexes cover every column the lists join, filter, sort or sum by.

  Column types
  - Money and quantities DOUBLE PRECISION; tax rates NUMERIC(15,2); codes
    INTEGER; yes/no columns VARCHAR(5) holding 'True' / 'False'; long texts
    BLOB SUB_TYPE TEXT, pictures BLOB SUB_TYPE BINARY.

  Values derived by the database (the windows never write them; a written
  value is overwritten)
  - KASA.GELIR / GIDER: direction (GELIR_GIDER) 1 puts TUTAR into GELIR,
    direction 2 into GIDER; the other column, and both for any other
    direction, are 0. Neither is ever null, so GELIR - GIDER sums row by row.
  - SIPARIS_STOK amounts. KDV_ORANI is the product's rate (0 without a
    product). KDV_DURUM is the tax mode: 1 price without tax, 2 price with
    tax. A line without a mode takes it from its product (KDV_DAHIL 'True'
    gives 2, otherwise 1), and a line whose product changes takes the new
    product's mode unless the same write sets the mode too. So the mode
    follows the product until somebody chooses it by hand.
      mode 1: TUTAR = MIKTAR * BIRIM_FIYAT, SATIR_TUTAR = TUTAR + tax
      mode 2: SATIR_TUTAR = MIKTAR * BIRIM_FIYAT, TUTAR = SATIR_TUTAR / (1 + rate/100)
    TUTAR and SATIR_TUTAR are rounded to 6 decimals (the most the money
    setting can show) and KDV is their difference, so TUTAR + KDV equals
    SATIR_TUTAR exactly. An empty quantity or price counts as 0; the amounts
    are never null. An order line without a price gets its product's price at
    the level of the customer's region (BOLGE.FIYAT_KADEMESI, level 1 when
    the customer has no region), also when its product changes and the same
    write leaves the price as it was (when the product has a price at that
    level); a typed or picked price is kept.
  - SIPARIS_STOK in/out quantities from the movement kind (ISLEM_YERI), the
    direction (GIRIS_CIKIS), MIKTAR (full units) and ALINAN_BOS (empties):
      kinds 2-6, direction 1: GIRIS_MIKTAR = MIKTAR, GIRIS_BOS = ALINAN_BOS
      kinds 2-6, direction 2: CIKIS_MIKTAR = MIKTAR, CIKIS_BOS = ALINAN_BOS
      kind 1 (order line):    CIKIS_MIKTAR = MIKTAR, GIRIS_BOS = ALINAN_BOS
    The other columns are 0, and all four are 0 for an unknown kind or
    direction; empty inputs count as 0, the four columns are never null.
    Full units delivered by an order are not counted as containers going
    out: the dealer's empty stock stays the physical count of empties on
    hand (a refill can never send more empties than there are), and a
    customer's container balance follows the deposit rows and the empties
    taken back.
  - CARI_KAP, the containers each customer holds, per customer and
    product, kept as rows that sum to the figure (see the table):
      ZIMMET      = sum of CIKIS_BOS - GIRIS_BOS over the deposit rows
                    (DEPOZITOLU 2), the container-debt figure of the lists
      SIPARIS_NET = sum of MIKTAR - ALINAN_BOS over the order lines (kind 1,
                    not deposit rows) of container products (STOK.DEPOZITOLU
                    'True'; a product marked or unmarked later brings its
                    lines in or takes them out)
      ILK_TESLIM  = the oldest TARIH of those order lines that delivered
                    more than they took back (kept as the least of the rows'
                    dates; a merge reads it again from the lines)
    Containers at the customer = ZIMMET + SIPARIS_NET. Without deposit = the
    order lines' part, never below 0 and never more than the containers at
    the customer: MAX(0, MIN(SIPARIS_NET, ZIMMET + SIPARIS_NET)). So empties
    taken back beyond the full units delivered (a customer handing back a
    deposit cylinder through an order) lower the containers at the customer
    and leave none without deposit.
  - SIPARIS.TOPLAM is the sum of SATIR_TUTAR over the order's lines (rows of
    kind 1 with its SIPARIS_ID), TAHSILAT the sum of GELIR - GIDER over the
    KASA rows with its SIPARIS_ID, BAKIYE = TOPLAM - TAHSILAT, each rounded
    to 6 decimals and 0 (never null, never -0) for an order without lines or
    payments. The order's own trigger computes them on every insert and
    update of the order, so no writer of SIPARIS can leave stale sums; the
    line and payment triggers touch the order (both the old and the new one
    when a row moves) whenever a row that counts is added, changed or
    deleted. Touching an order that no longer exists does nothing.
  - SIPARIS defaults on insert: DURUM 1, TARIH today, SAAT now (whole
    seconds), TESLIM_EDILDI and TAHSIL_EDILDI 'False'. KAYNAK stays as given.
  - SIPARIS.TESLIM_SURESI, the time from the order (TARIH, SAAT) to the
    delivery (TESLIM, TESLIM_SAAT; an empty time counts as 00:00), in whole
    minutes as 'HH:MM', from one day on as '<d> gün HH:MM', with a leading
    '-' when the delivery lies before the order. Empty while TESLIM is empty.
  - CARI_TELEFON holds the key of each of a customer's six numbers
    (TELEFON_1..6, SIRA 1..6) that has one, and nothing for the others;
    the CARI trigger rewrites a customer's rows whenever a number changes
    and removes them with the customer. The key (TELEFON_ANAHTARI, with
    Turkey's country code 90) is the national number in digits: every
    character but 0-9 dropped; after a "+" before the first digit or a
    leading "00", the country code 90 dropped (another country's number
    keeps its code and loses the "00"); otherwise a leading 90 dropped from
    a number of 12 digits; then one trunk 0 dropped. "0532 987 65 43",
    "+90 532 987 6543", "00905329876543" and "5329876543" all give
    5329876543, "(0312) 555 12 34" gives 3125551234, a local "555 12 34"
    stays 5551234. Fewer than seven digits give no key (no row).

  Starter rows: the one TANIMLAR row (money with 2 decimals, quantities
  with none, the place MERKEZ as default place, no customer code issued
  yet), the groups GENEL of customers and of products, the place MERKEZ,
  the payment types NAKİT and KREDİ KARTI and the unit ADET. They are drawn
  through the generators, so the first keys the windows draw follow them.
*/

/* ------------------------------------------------------------ generators */

CREATE GENERATOR GEN_CARI_ID;
CREATE GENERATOR GEN_CARI_GRUP_ID;
CREATE GENERATOR GEN_STOK_GRUP_ID;
CREATE GENERATOR GEN_STOK_ID;
CREATE GENERATOR GEN_BIRIM_ID;
CREATE GENERATOR GEN_BOLGE_ID;
CREATE GENERATOR GEN_PERSONEL_ID;
CREATE GENERATOR GEN_TESLIM_YERI_ID;
CREATE GENERATOR GEN_ODEME_TIPI_ID;
CREATE GENERATOR GEN_TANIMLAR_ID;
CREATE GENERATOR GEN_SIPARIS_ID;
CREATE GENERATOR GEN_SIPARIS_STOK_ID;
CREATE GENERATOR GEN_KASA_ID;
CREATE GENERATOR GEN_CAGRI_ID;

/* ---------------------------------------------------------------- tables */

CREATE TABLE CARI (
    ID              INTEGER NOT NULL,
    CARI_GRUP_ID    INTEGER,
    ABONE_GRUP_ID   INTEGER,
    CARI_KODU       VARCHAR(50),
    CARI_ADI        VARCHAR(200),
    TELEFON_1       VARCHAR(50),
    TELEFON_2       VARCHAR(50),
    TELEFON_3       VARCHAR(50),
    TELEFON_4       VARCHAR(50),
    TELEFON_5       VARCHAR(50),
    TELEFON_6       VARCHAR(50),
    EMAIL           VARCHAR(200),
    ACIK_ADRES      BLOB SUB_TYPE TEXT,
    ADRES_TARIFI    BLOB SUB_TYPE TEXT,
    NOTLAR          BLOB SUB_TYPE TEXT,
    FATURA_UNVANI   VARCHAR(200),
    VERGI_DAIRESI   VARCHAR(100),
    VERGI_NO        VARCHAR(50),
    FATURA_ADRES    BLOB SUB_TYPE TEXT,
    RESIM           BLOB SUB_TYPE BINARY,
    SINIFLANDIRMA   VARCHAR(100),
    YETKILI         VARCHAR(200),
    BOLGE_ID        INTEGER,
    KULLANILAN_SU   INTEGER,
    KULLANILAN_TUP  INTEGER,
    OZEL_ALAN_1     VARCHAR(200),
    OZEL_ALAN_2     VARCHAR(200),
    OZEL_ALAN_3     VARCHAR(200),
    KAMPANYA        VARCHAR(5),
    KAMPANYA_TARIH  DATE,
    CONSTRAINT PK_CARI PRIMARY KEY (ID)
);

CREATE TABLE CARI_GRUP (
    PR_ID           INTEGER NOT NULL,
    PR_PARENT       INTEGER,
    PR_NAME         VARCHAR(200),
    CONSTRAINT PK_CARI_GRUP PRIMARY KEY (PR_ID)
);

CREATE TABLE STOK_GRUP (
    PR_ID           INTEGER NOT NULL,
    PR_PARENT       INTEGER,
    PR_NAME         VARCHAR(200),
    CONSTRAINT PK_STOK_GRUP PRIMARY KEY (PR_ID)
);

CREATE TABLE STOK (
    ID              INTEGER NOT NULL,
    STOK_GRUP_ID    INTEGER,
    STOK_KODU       VARCHAR(50),
    STOK_ADI        VARCHAR(200),
    BIRIM           VARCHAR(50),
    KDV_ORANI       NUMERIC(15,2),
    FIYAT_1         DOUBLE PRECISION,
    FIYAT_2         DOUBLE PRECISION,
    FIYAT_3         DOUBLE PRECISION,
    FIYAT_4         DOUBLE PRECISION,
    FIYAT_5         DOUBLE PRECISION,
    FIYAT_6         DOUBLE PRECISION,
    KDV_DAHIL       VARCHAR(5),
    DEPOZITOLU      VARCHAR(5),
    NOTLAR          BLOB SUB_TYPE TEXT,
    RESIM           BLOB SUB_TYPE BINARY,
    CONSTRAINT PK_STOK PRIMARY KEY (ID)
);

CREATE TABLE BIRIM (
    ID              INTEGER NOT NULL,
    BIRIM           VARCHAR(50),
    CONSTRAINT PK_BIRIM PRIMARY KEY (ID)
);

CREATE TABLE BOLGE (
    ID              INTEGER NOT NULL,
    BOLGE           VARCHAR(200),
    PERSONEL_ID     INTEGER,
    FIYAT_KADEMESI  INTEGER,
    CONSTRAINT PK_BOLGE PRIMARY KEY (ID)
);

CREATE TABLE PERSONEL (
    ID              INTEGER NOT NULL,
    PERSONEL        VARCHAR(200),
    GSM             VARCHAR(50),
    EMAIL           VARCHAR(200),
    CONSTRAINT PK_PERSONEL PRIMARY KEY (ID)
);

CREATE TABLE TESLIM_YERI (
    ID              INTEGER NOT NULL,
    TESLIM_YERI     VARCHAR(200),
    CONSTRAINT PK_TESLIM_YERI PRIMARY KEY (ID)
);

CREATE TABLE ODEME_TIPI (
    ID              INTEGER NOT NULL,
    ODEME_TIPI      VARCHAR(200),
    CONSTRAINT PK_ODEME_TIPI PRIMARY KEY (ID)
);

CREATE TABLE TANIMLAR (
    ID              INTEGER NOT NULL,
    PARA_ONDALIK    INTEGER,
    MIKTAR_ONDALIK  INTEGER,
    TESLIM_YERI     INTEGER,
    CARI_NO         VARCHAR(50),
    CONSTRAINT PK_TANIMLAR PRIMARY KEY (ID)
);

CREATE TABLE SIPARIS (
    ID              INTEGER NOT NULL,
    KAYNAK          INTEGER,
    DURUM           INTEGER,
    TARIH           DATE,
    SAAT            TIME,
    CARI_ID         INTEGER,
    PERSONEL_ID     INTEGER,
    TESLIMAT_ADRESI BLOB SUB_TYPE TEXT,
    ADRES_TARIFI    BLOB SUB_TYPE TEXT,
    TOPLAM          DOUBLE PRECISION,
    TAHSILAT        DOUBLE PRECISION,
    BAKIYE          DOUBLE PRECISION,
    TESLIM          DATE,
    TESLIM_SAAT     TIME,
    HATNO           VARCHAR(50),
    TELEFON         VARCHAR(50),
    TAHSIL_EDILDI   VARCHAR(5) DEFAULT 'False',
    NOTLAR          BLOB SUB_TYPE TEXT,
    TESLIM_EDILDI   VARCHAR(5) DEFAULT 'False',
    TESLIM_SURESI   VARCHAR(30),
    CONSTRAINT PK_SIPARIS PRIMARY KEY (ID)
);

CREATE TABLE SIPARIS_STOK (
    ID              INTEGER NOT NULL,
    SIPARIS_ID      INTEGER,
    STOK_ID         INTEGER,
    MIKTAR          DOUBLE PRECISION,
    BIRIM_FIYAT     DOUBLE PRECISION,
    STOK_FIYAT      DOUBLE PRECISION,
    TUTAR           DOUBLE PRECISION,
    ALINAN_BOS      DOUBLE PRECISION,
    KDV_ORANI       NUMERIC(15,2),
    KDV             DOUBLE PRECISION,
    SATIR_TUTAR     DOUBLE PRECISION,
    TESLIM_YERI     INTEGER,
    KDV_DURUM       INTEGER,
    DEPOZITOLU      INTEGER,
    GIRIS_CIKIS     INTEGER,
    GIRIS_MIKTAR    DOUBLE PRECISION,
    GIRIS_BOS       DOUBLE PRECISION,
    CIKIS_MIKTAR    DOUBLE PRECISION,
    CIKIS_BOS       DOUBLE PRECISION,
    ISLEM_YERI      INTEGER,
    KARSI_HESAP     INTEGER,
    ANA_HESAP_ID    INTEGER,
    CARI_ID         INTEGER,
    TARIH           DATE,
    SAAT            TIME,
    CONSTRAINT PK_SIPARIS_STOK PRIMARY KEY (ID)
);

CREATE TABLE KASA (
    ID              INTEGER NOT NULL,
    TARIH           DATE,
    SAAT            TIME,
    CARI_ID         INTEGER,
    PERSONEL_ID     INTEGER,
    GELIR           DOUBLE PRECISION,
    GIDER           DOUBLE PRECISION,
    GELIR_GIDER     INTEGER,
    TUTAR           DOUBLE PRECISION,
    EVRAK_NO        VARCHAR(50),
    SIPARIS_ID      INTEGER,
    TESLIM_YERI     INTEGER,
    ACIKLAMA        VARCHAR(250),
    HAREKET_TIPI    INTEGER,
    ISLEM_YERI      INTEGER,
    OZEL_ALAN_1     VARCHAR(200),
    OZEL_ALAN_2     VARCHAR(200),
    KARSI_HESAP     INTEGER,
    ANA_HESAP_ID    INTEGER,
    ODEME_TIPI      INTEGER,
    CONSTRAINT PK_KASA PRIMARY KEY (ID)
);

/* Stock totals per product and place: the quantities of the movement rows
   summed. Rows are only ever added (by the SIPARIS_STOK trigger: the new
   values of a row, and the old ones negated) and merged (by
   STOK_OZET_TOPLA), never updated in place, so writers at several
   workstations never wait on each other, and a line an order card holds
   uncommitted locks nothing. */
CREATE TABLE STOK_OZET (
    STOK_ID         INTEGER,
    TESLIM_YERI     INTEGER,
    GIRIS_MIKTAR    DOUBLE PRECISION,
    GIRIS_BOS       DOUBLE PRECISION,
    CIKIS_MIKTAR    DOUBLE PRECISION,
    CIKIS_BOS       DOUBLE PRECISION,
    TOPLAMA         BIGINT
);

/* Daily cash totals: one row per day and per combination of the columns the
   cash book filters on by value. Rows are only ever added (by the KASA
   triggers: the new values of a row, and the old ones negated) and merged
   (by KASA_OZET_TOPLA), never updated in place, so writers at several
   workstations never wait on each other. The sum of its rows before a day
   is the balance carried over to that day. */
CREATE TABLE KASA_OZET (
    TARIH           DATE,
    TESLIM_YERI     INTEGER,
    HAREKET_TIPI    INTEGER,
    GELIR_GIDER     INTEGER,
    ISLEM_YERI      INTEGER,
    PERSONEL_ID     INTEGER,
    ODEME_TIPI      INTEGER,
    GELIR           DOUBLE PRECISION,
    GIDER           DOUBLE PRECISION,
    TOPLAMA         BIGINT
);

/* Incoming calls, as the caller-ID device reported them at the workstation
   it is attached to: the moment, the line, the number as received, the
   customer found for it (-1 when none), the order taken from it (empty while
   none) and the workstation that received it. Every workstation reads it:
   today's calls with the missed ones first, and the notices of calls
   received elsewhere. */
CREATE TABLE CAGRI (
    ID              INTEGER NOT NULL,
    TARIH           TIMESTAMP,
    HAT             VARCHAR(20),
    TELEFON         VARCHAR(50),
    CARI_ID         INTEGER,
    SIPARIS_ID      INTEGER,
    ISTASYON        VARCHAR(100),
    CONSTRAINT PK_CAGRI PRIMARY KEY (ID)
);

/* The keys of the customers' telephone numbers, one row per number that has
   one (SIRA: which of TELEFON_1..6). Kept by the CARI triggers; a caller is
   looked up by key in one indexed statement. */
CREATE TABLE CARI_TELEFON (
    CARI_ID         INTEGER NOT NULL,
    SIRA            SMALLINT NOT NULL,
    ANAHTAR         VARCHAR(50) NOT NULL,
    CONSTRAINT PK_CARI_TELEFON PRIMARY KEY (CARI_ID, SIRA)
);

/* --------------------------------------------------------------- indexes */

/* Caller lookup by any of the six numbers. */
CREATE INDEX CARI_TELEFON_1 ON CARI (TELEFON_1);
CREATE INDEX CARI_TELEFON_2 ON CARI (TELEFON_2);
CREATE INDEX CARI_TELEFON_3 ON CARI (TELEFON_3);
CREATE INDEX CARI_TELEFON_4 ON CARI (TELEFON_4);
CREATE INDEX CARI_TELEFON_5 ON CARI (TELEFON_5);
CREATE INDEX CARI_TELEFON_6 ON CARI (TELEFON_6);
/* Caller lookup by the numbers' keys; the primary key serves a customer's
   own rows. */
CREATE INDEX CARI_TELEFON_ANAHTAR ON CARI_TELEFON (ANAHTAR);
CREATE INDEX CARI_CARI_GRUP_ID ON CARI (CARI_GRUP_ID);
CREATE INDEX CARI_BOLGE_ID ON CARI (BOLGE_ID);
CREATE INDEX CARI_CARI_KODU ON CARI (CARI_KODU);
CREATE INDEX CARI_CARI_ADI ON CARI (CARI_ADI);

CREATE INDEX CARI_GRUP_PR_PARENT ON CARI_GRUP (PR_PARENT);
CREATE INDEX STOK_GRUP_PR_PARENT ON STOK_GRUP (PR_PARENT);

CREATE INDEX STOK_STOK_GRUP_ID ON STOK (STOK_GRUP_ID);
CREATE INDEX STOK_DEPOZITOLU ON STOK (DEPOZITOLU);

CREATE INDEX BOLGE_PERSONEL_ID ON BOLGE (PERSONEL_ID);

/* A customer's orders and last order date; the order lists by date. (No
   descending key index: the engine would walk it for "newest first" instead
   of narrowing by date, which is slower for every dated list.) */
CREATE INDEX SIPARIS_CARI_ID_TARIH ON SIPARIS (CARI_ID, TARIH);
/* A customer's latest order date, read in one step down the index (the
   engine takes MAX from the first key of a descending index). */
CREATE DESCENDING INDEX SIPARIS_CARI_ID_TARIH_SON ON SIPARIS (CARI_ID, TARIH);
CREATE INDEX SIPARIS_TARIH ON SIPARIS (TARIH);
CREATE INDEX SIPARIS_PERSONEL_ID ON SIPARIS (PERSONEL_ID);

/* Order lines and movements: by order, product (and place), customer,
   kind, deposit mark, place, pair and date. */
CREATE INDEX SIPARIS_STOK_SIPARIS_ID ON SIPARIS_STOK (SIPARIS_ID);
CREATE INDEX SIPARIS_STOK_STOK_ID ON SIPARIS_STOK (STOK_ID, TESLIM_YERI);
/* One product's movements in the order they were written, read screen by
   screen without sorting them all first. */
CREATE INDEX SIPARIS_STOK_STOK_SIRA ON SIPARIS_STOK (STOK_ID, ID);
CREATE INDEX SIPARIS_STOK_CARI_ID ON SIPARIS_STOK (CARI_ID, DEPOZITOLU);
CREATE INDEX SIPARIS_STOK_ISLEM_YERI ON SIPARIS_STOK (ISLEM_YERI);
CREATE INDEX SIPARIS_STOK_DEPOZITOLU ON SIPARIS_STOK (DEPOZITOLU);
CREATE INDEX SIPARIS_STOK_TESLIM_YERI ON SIPARIS_STOK (TESLIM_YERI);
CREATE INDEX SIPARIS_STOK_ANA_HESAP_ID ON SIPARIS_STOK (ANA_HESAP_ID);
CREATE INDEX SIPARIS_STOK_TARIH ON SIPARIS_STOK (TARIH);

/* Cash rows: by customer, order, person, cash point, pair, origin, date. */
CREATE INDEX KASA_CARI_ID ON KASA (CARI_ID);
CREATE INDEX KASA_SIPARIS_ID ON KASA (SIPARIS_ID);
CREATE INDEX KASA_PERSONEL_ID ON KASA (PERSONEL_ID);
CREATE INDEX KASA_TESLIM_YERI ON KASA (TESLIM_YERI);
CREATE INDEX KASA_ANA_HESAP_ID ON KASA (ANA_HESAP_ID);
CREATE INDEX KASA_ISLEM_YERI ON KASA (ISLEM_YERI);
CREATE INDEX KASA_TARIH ON KASA (TARIH, SAAT);
CREATE INDEX KASA_OZET_TARIH ON KASA_OZET (TARIH);
CREATE INDEX KASA_OZET_TOPLAMA ON KASA_OZET (TOPLAMA);
CREATE INDEX STOK_OZET_STOK ON STOK_OZET (STOK_ID);
CREATE INDEX STOK_OZET_TOPLAMA ON STOK_OZET (TOPLAMA);
CREATE INDEX CAGRI_TARIH ON CAGRI (TARIH);
CREATE INDEX CAGRI_SIPARIS_ID ON CAGRI (SIPARIS_ID);

COMMIT;

/* -------------------------------------------------------------- triggers */

SET TERM ^ ;

/* The key of a telephone number (see CARI_TELEFON): the national number in
   digits. Every character but 0-9 is dropped. A "+" before the first digit,
   or a leading "00", is followed by a country code: ULKE (this country's
   code) is dropped with it, another country's number keeps its code (and
   loses the "00"). Without either, a number of ULKE's length plus ten digits
   that starts with ULKE loses it. Then one trunk "0" is dropped, unless the
   number is another country's. A key of fewer than seven digits is NULL;
   a seven-digit local number keeps its seven digits. The program computes
   the same key for the numbers it looks up (data/Telefon). */
CREATE FUNCTION TELEFON_ANAHTARI (METIN VARCHAR(50), ULKE VARCHAR(10))
RETURNS VARCHAR(50)
AS
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE C VARCHAR(1);
DECLARE VARIABLE D VARCHAR(50);
DECLARE VARIABLE U VARCHAR(10);
DECLARE VARIABLE ARTI BOOLEAN;
DECLARE VARIABLE YABANCI BOOLEAN;
BEGIN
    IF (METIN IS NULL) THEN
        RETURN NULL;
    D = '';
    ARTI = FALSE;
    YABANCI = FALSE;
    I = 1;
    N = CHAR_LENGTH(METIN);
    WHILE (I <= N) DO
    BEGIN
        C = SUBSTRING(METIN FROM I FOR 1);
        IF (C BETWEEN '0' AND '9') THEN
            D = D || C;
        ELSE IF (C = '+' AND D = '') THEN
            ARTI = TRUE;
        I = I + 1;
    END
    /* Only the digits of the country code count ("+90" is 90). */
    U = '';
    I = 1;
    N = CHAR_LENGTH(COALESCE(ULKE, ''));
    WHILE (I <= N) DO
    BEGIN
        C = SUBSTRING(ULKE FROM I FOR 1);
        IF (C BETWEEN '0' AND '9') THEN
            U = U || C;
        I = I + 1;
    END
    IF (ARTI) THEN
    BEGIN
        IF (U <> '' AND D STARTING WITH U) THEN
            D = SUBSTRING(D FROM CHAR_LENGTH(U) + 1);
        ELSE
            YABANCI = TRUE;
    END
    ELSE IF (D STARTING WITH '00') THEN
    BEGIN
        IF (U <> '' AND D STARTING WITH ('00' || U)) THEN
            D = SUBSTRING(D FROM CHAR_LENGTH(U) + 3);
        ELSE
        BEGIN
            D = SUBSTRING(D FROM 3);
            YABANCI = TRUE;
        END
    END
    ELSE IF (U <> '' AND CHAR_LENGTH(D) = CHAR_LENGTH(U) + 10 AND D STARTING WITH U) THEN
        D = SUBSTRING(D FROM CHAR_LENGTH(U) + 1);
    IF (NOT YABANCI AND D STARTING WITH '0') THEN
        D = SUBSTRING(D FROM 2);
    IF (CHAR_LENGTH(D) < 7) THEN
        RETURN NULL;
    RETURN D;
END^


/* Rows inserted without a key take the next value of their generator. */

CREATE TRIGGER CARI_BI0 FOR CARI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_CARI_ID, 1);
END^

/* Customers: the keys of the six telephone numbers follow the numbers. */
CREATE TRIGGER CARI_TELEFON_AIUD0 FOR CARI
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
DECLARE VARIABLE K VARCHAR(50);
BEGIN
    IF (UPDATING) THEN
        IF (NEW.ID IS NOT DISTINCT FROM OLD.ID
            AND NEW.TELEFON_1 IS NOT DISTINCT FROM OLD.TELEFON_1
            AND NEW.TELEFON_2 IS NOT DISTINCT FROM OLD.TELEFON_2
            AND NEW.TELEFON_3 IS NOT DISTINCT FROM OLD.TELEFON_3
            AND NEW.TELEFON_4 IS NOT DISTINCT FROM OLD.TELEFON_4
            AND NEW.TELEFON_5 IS NOT DISTINCT FROM OLD.TELEFON_5
            AND NEW.TELEFON_6 IS NOT DISTINCT FROM OLD.TELEFON_6) THEN
            EXIT;
    IF (NOT INSERTING) THEN
        DELETE FROM CARI_TELEFON WHERE CARI_ID = OLD.ID;
    IF (NOT DELETING) THEN
    BEGIN
        K = TELEFON_ANAHTARI(NEW.TELEFON_1, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 1, :K);
        K = TELEFON_ANAHTARI(NEW.TELEFON_2, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 2, :K);
        K = TELEFON_ANAHTARI(NEW.TELEFON_3, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 3, :K);
        K = TELEFON_ANAHTARI(NEW.TELEFON_4, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 4, :K);
        K = TELEFON_ANAHTARI(NEW.TELEFON_5, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 5, :K);
        K = TELEFON_ANAHTARI(NEW.TELEFON_6, '90');
        IF (K IS NOT NULL) THEN
            INSERT INTO CARI_TELEFON (CARI_ID, SIRA, ANAHTAR) VALUES (NEW.ID, 6, :K);
    END
END^

CREATE TRIGGER CARI_GRUP_BI0 FOR CARI_GRUP
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.PR_ID IS NULL) THEN
        NEW.PR_ID = GEN_ID(GEN_CARI_GRUP_ID, 1);
END^

CREATE TRIGGER STOK_GRUP_BI0 FOR STOK_GRUP
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.PR_ID IS NULL) THEN
        NEW.PR_ID = GEN_ID(GEN_STOK_GRUP_ID, 1);
END^

CREATE TRIGGER STOK_BI0 FOR STOK
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_STOK_ID, 1);
END^

CREATE TRIGGER BIRIM_BI0 FOR BIRIM
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_BIRIM_ID, 1);
END^

CREATE TRIGGER BOLGE_BI0 FOR BOLGE
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_BOLGE_ID, 1);
END^

CREATE TRIGGER PERSONEL_BI0 FOR PERSONEL
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_PERSONEL_ID, 1);
END^

CREATE TRIGGER TESLIM_YERI_BI0 FOR TESLIM_YERI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_TESLIM_YERI_ID, 1);
END^

CREATE TRIGGER ODEME_TIPI_BI0 FOR ODEME_TIPI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_ODEME_TIPI_ID, 1);
END^

CREATE TRIGGER TANIMLAR_BI0 FOR TANIMLAR
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_TANIMLAR_ID, 1);
END^

/* Cash rows: the amount goes to GELIR or GIDER by direction. A row
   written without date or time takes the moment it is first stored, and
   keeps it when a later change leaves them empty, so that every cash row
   falls in a period of the cash book. */
CREATE TRIGGER KASA_BIU0 FOR KASA
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
DECLARE VARIABLE TUTAR DOUBLE PRECISION;
BEGIN
    IF (INSERTING) THEN
    BEGIN
        IF (NEW.ID IS NULL) THEN
            NEW.ID = GEN_ID(GEN_KASA_ID, 1);
        IF (NEW.TARIH IS NULL) THEN
            NEW.TARIH = CURRENT_DATE;
        IF (NEW.SAAT IS NULL) THEN
            NEW.SAAT = CURRENT_TIME;
    END
    ELSE
    BEGIN
        IF (NEW.TARIH IS NULL) THEN
            NEW.TARIH = COALESCE(OLD.TARIH, CURRENT_DATE);
        IF (NEW.SAAT IS NULL) THEN
            NEW.SAAT = COALESCE(OLD.SAAT, CURRENT_TIME);
    END
    TUTAR = COALESCE(NEW.TUTAR, 0);
    NEW.GELIR = 0;
    NEW.GIDER = 0;
    IF (NEW.GELIR_GIDER = 1) THEN
        NEW.GELIR = TUTAR;
    ELSE IF (NEW.GELIR_GIDER = 2) THEN
        NEW.GIDER = TUTAR;
END^

/* Cash totals: what a row adds, and what it took away before. */
CREATE TRIGGER KASA_AIUD1 FOR KASA
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 1
AS
BEGIN
    IF (UPDATING) THEN
        IF (NEW.TARIH IS NOT DISTINCT FROM OLD.TARIH
            AND NEW.TESLIM_YERI IS NOT DISTINCT FROM OLD.TESLIM_YERI
            AND NEW.HAREKET_TIPI IS NOT DISTINCT FROM OLD.HAREKET_TIPI
            AND NEW.GELIR_GIDER IS NOT DISTINCT FROM OLD.GELIR_GIDER
            AND NEW.ISLEM_YERI IS NOT DISTINCT FROM OLD.ISLEM_YERI
            AND NEW.PERSONEL_ID IS NOT DISTINCT FROM OLD.PERSONEL_ID
            AND NEW.ODEME_TIPI IS NOT DISTINCT FROM OLD.ODEME_TIPI
            AND NEW.GELIR IS NOT DISTINCT FROM OLD.GELIR
            AND NEW.GIDER IS NOT DISTINCT FROM OLD.GIDER) THEN
            EXIT;
    IF (UPDATING OR DELETING) THEN
        INSERT INTO KASA_OZET (TARIH, TESLIM_YERI, HAREKET_TIPI, GELIR_GIDER, ISLEM_YERI, PERSONEL_ID,
                               ODEME_TIPI, GELIR, GIDER)
        VALUES (OLD.TARIH, OLD.TESLIM_YERI, OLD.HAREKET_TIPI, OLD.GELIR_GIDER, OLD.ISLEM_YERI,
                OLD.PERSONEL_ID, OLD.ODEME_TIPI, -OLD.GELIR, -OLD.GIDER);
    IF (INSERTING OR UPDATING) THEN
        INSERT INTO KASA_OZET (TARIH, TESLIM_YERI, HAREKET_TIPI, GELIR_GIDER, ISLEM_YERI, PERSONEL_ID,
                               ODEME_TIPI, GELIR, GIDER)
        VALUES (NEW.TARIH, NEW.TESLIM_YERI, NEW.HAREKET_TIPI, NEW.GELIR_GIDER, NEW.ISLEM_YERI,
                NEW.PERSONEL_ID, NEW.ODEME_TIPI, NEW.GELIR, NEW.GIDER);
END^

/* Merges the cash totals before a day into one row per day and value
   combination. The rows merged are marked first with the transaction's
   number, so rows another transaction commits meanwhile are neither summed
   nor removed. */
CREATE PROCEDURE KASA_OZET_TOPLA (SON DATE)
AS
DECLARE VARIABLE T DATE;
DECLARE VARIABLE Y INTEGER;
DECLARE VARIABLE H INTEGER;
DECLARE VARIABLE G INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE P INTEGER;
DECLARE VARIABLE O INTEGER;
BEGIN
    FOR SELECT TARIH, TESLIM_YERI, HAREKET_TIPI, GELIR_GIDER, ISLEM_YERI, PERSONEL_ID, ODEME_TIPI
        FROM KASA_OZET
        WHERE TARIH < :SON
        GROUP BY 1, 2, 3, 4, 5, 6, 7
        HAVING COUNT(*) > 1
        INTO :T, :Y, :H, :G, :I, :P, :O
    DO
        UPDATE KASA_OZET SET TOPLAMA = CURRENT_TRANSACTION
        WHERE TARIH = :T AND TESLIM_YERI IS NOT DISTINCT FROM :Y AND HAREKET_TIPI IS NOT DISTINCT FROM :H
          AND GELIR_GIDER IS NOT DISTINCT FROM :G AND ISLEM_YERI IS NOT DISTINCT FROM :I
          AND PERSONEL_ID IS NOT DISTINCT FROM :P AND ODEME_TIPI IS NOT DISTINCT FROM :O;
    INSERT INTO KASA_OZET (TARIH, TESLIM_YERI, HAREKET_TIPI, GELIR_GIDER, ISLEM_YERI, PERSONEL_ID, ODEME_TIPI,
                           GELIR, GIDER)
    SELECT TARIH, TESLIM_YERI, HAREKET_TIPI, GELIR_GIDER, ISLEM_YERI, PERSONEL_ID, ODEME_TIPI,
           SUM(GELIR), SUM(GIDER)
    FROM KASA_OZET
    WHERE TOPLAMA = CURRENT_TRANSACTION
    GROUP BY 1, 2, 3, 4, 5, 6, 7;
    DELETE FROM KASA_OZET WHERE TOPLAMA = CURRENT_TRANSACTION;
END^

CREATE TRIGGER SIPARIS_STOK_OZET FOR SIPARIS_STOK
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
BEGIN
    IF (UPDATING) THEN
        IF (NEW.STOK_ID IS NOT DISTINCT FROM OLD.STOK_ID
            AND NEW.TESLIM_YERI IS NOT DISTINCT FROM OLD.TESLIM_YERI
            AND NEW.GIRIS_MIKTAR IS NOT DISTINCT FROM OLD.GIRIS_MIKTAR
            AND NEW.GIRIS_BOS IS NOT DISTINCT FROM OLD.GIRIS_BOS
            AND NEW.CIKIS_MIKTAR IS NOT DISTINCT FROM OLD.CIKIS_MIKTAR
            AND NEW.CIKIS_BOS IS NOT DISTINCT FROM OLD.CIKIS_BOS) THEN
            EXIT;
    IF (UPDATING OR DELETING) THEN
        INSERT INTO STOK_OZET (STOK_ID, TESLIM_YERI, GIRIS_MIKTAR, GIRIS_BOS, CIKIS_MIKTAR, CIKIS_BOS)
        VALUES (OLD.STOK_ID, OLD.TESLIM_YERI, -COALESCE(OLD.GIRIS_MIKTAR, 0), -COALESCE(OLD.GIRIS_BOS, 0),
                -COALESCE(OLD.CIKIS_MIKTAR, 0), -COALESCE(OLD.CIKIS_BOS, 0));
    IF (INSERTING OR UPDATING) THEN
        INSERT INTO STOK_OZET (STOK_ID, TESLIM_YERI, GIRIS_MIKTAR, GIRIS_BOS, CIKIS_MIKTAR, CIKIS_BOS)
        VALUES (NEW.STOK_ID, NEW.TESLIM_YERI, COALESCE(NEW.GIRIS_MIKTAR, 0), COALESCE(NEW.GIRIS_BOS, 0),
                COALESCE(NEW.CIKIS_MIKTAR, 0), COALESCE(NEW.CIKIS_BOS, 0));
END^

/* Merges the stock totals into one row per product and place; a place
   whose movements are all gone leaves no row. The rows merged are marked
   first with the transaction's number, so rows another transaction commits
   meanwhile are neither summed nor removed. */
CREATE PROCEDURE STOK_OZET_TOPLA
AS
DECLARE VARIABLE S INTEGER;
DECLARE VARIABLE Y INTEGER;
BEGIN
    FOR SELECT STOK_ID, TESLIM_YERI
        FROM STOK_OZET
        GROUP BY 1, 2
        HAVING COUNT(*) > 1 OR (SUM(ABS(GIRIS_MIKTAR)) = 0 AND SUM(ABS(GIRIS_BOS)) = 0
                                AND SUM(ABS(CIKIS_MIKTAR)) = 0 AND SUM(ABS(CIKIS_BOS)) = 0)
        INTO :S, :Y
    DO
        UPDATE STOK_OZET SET TOPLAMA = CURRENT_TRANSACTION
        WHERE STOK_ID IS NOT DISTINCT FROM :S AND TESLIM_YERI IS NOT DISTINCT FROM :Y;
    INSERT INTO STOK_OZET (STOK_ID, TESLIM_YERI, GIRIS_MIKTAR, GIRIS_BOS, CIKIS_MIKTAR, CIKIS_BOS)
    SELECT STOK_ID, TESLIM_YERI, SUM(GIRIS_MIKTAR), SUM(GIRIS_BOS), SUM(CIKIS_MIKTAR), SUM(CIKIS_BOS)
    FROM STOK_OZET
    WHERE TOPLAMA = CURRENT_TRANSACTION
    GROUP BY 1, 2
    HAVING SUM(GIRIS_MIKTAR) <> 0 OR SUM(GIRIS_BOS) <> 0 OR SUM(CIKIS_MIKTAR) <> 0 OR SUM(CIKIS_BOS) <> 0;
    DELETE FROM STOK_OZET WHERE TOPLAMA = CURRENT_TRANSACTION;
END^

/* Lines and movements: tax rate and mode from the product, then the
   amounts. */
CREATE TRIGGER SIPARIS_STOK_BIU0 FOR SIPARIS_STOK
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
DECLARE VARIABLE ORAN DOUBLE PRECISION;
DECLARE VARIABLE DAHIL VARCHAR(5);
DECLARE VARIABLE BRUT DOUBLE PRECISION;
DECLARE VARIABLE NET DOUBLE PRECISION;
DECLARE VARIABLE URUN_MODU INTEGER;
DECLARE VARIABLE MUSTERI INTEGER;
DECLARE VARIABLE KADEME INTEGER;
DECLARE VARIABLE FIYAT DOUBLE PRECISION;
BEGIN
    IF (INSERTING) THEN
        IF (NEW.ID IS NULL) THEN
            NEW.ID = GEN_ID(GEN_SIPARIS_STOK_ID, 1);

    ORAN = NULL;
    DAHIL = NULL;
    SELECT KDV_ORANI, KDV_DAHIL FROM STOK WHERE ID = NEW.STOK_ID
        INTO :ORAN, :DAHIL;
    ORAN = COALESCE(ORAN, 0);
    NEW.KDV_ORANI = ORAN;
    URUN_MODU = IIF(DAHIL = 'True', 2, 1);

    /* An order line without a price takes its product's price at the price
       level of the customer's region (level 1 without a region); so does a
       line whose product changes while its price is left as it was. */
    IF (NEW.ISLEM_YERI = 1 AND NEW.STOK_ID IS NOT NULL
        AND (NEW.BIRIM_FIYAT IS NULL
             OR (UPDATING AND NEW.STOK_ID IS DISTINCT FROM OLD.STOK_ID
                 AND NEW.BIRIM_FIYAT IS NOT DISTINCT FROM OLD.BIRIM_FIYAT))) THEN
    BEGIN
        MUSTERI = NEW.CARI_ID;
        IF (MUSTERI IS NULL) THEN
            SELECT CARI_ID FROM SIPARIS WHERE ID = NEW.SIPARIS_ID INTO :MUSTERI;
        KADEME = NULL;
        SELECT B.FIYAT_KADEMESI FROM CARI C JOIN BOLGE B ON B.ID = C.BOLGE_ID
            WHERE C.ID = :MUSTERI INTO :KADEME;
        FIYAT = NULL;
        SELECT DECODE(COALESCE(:KADEME, 1), 2, FIYAT_2, 3, FIYAT_3, 4, FIYAT_4,
                      5, FIYAT_5, 6, FIYAT_6, FIYAT_1)
            FROM STOK WHERE ID = NEW.STOK_ID INTO :FIYAT;
        IF (FIYAT IS NOT NULL) THEN
            NEW.BIRIM_FIYAT = FIYAT;
    END

    IF (NEW.KDV_DURUM IS NULL) THEN
        NEW.KDV_DURUM = URUN_MODU;
    ELSE IF (UPDATING) THEN
        IF (NEW.STOK_ID IS DISTINCT FROM OLD.STOK_ID
            AND NEW.KDV_DURUM IS NOT DISTINCT FROM OLD.KDV_DURUM) THEN
            NEW.KDV_DURUM = URUN_MODU;

    IF (NEW.KDV_DURUM = 2) THEN
    BEGIN
        BRUT = ROUND(COALESCE(NEW.MIKTAR, 0) * COALESCE(NEW.BIRIM_FIYAT, 0), 6);
        IF (ORAN = -100) THEN
            NET = 0;
        ELSE
            NET = ROUND(BRUT / (1 + ORAN / 100), 6);
    END
    ELSE
    BEGIN
        NET = ROUND(COALESCE(NEW.MIKTAR, 0) * COALESCE(NEW.BIRIM_FIYAT, 0), 6);
        BRUT = ROUND(NET + NET * ORAN / 100, 6);
    END
    /* Comparing with zero also turns a negative zero into a plain 0. */
    IF (NET = 0) THEN NET = 0;
    IF (BRUT = 0) THEN BRUT = 0;
    NEW.TUTAR = NET;
    NEW.SATIR_TUTAR = BRUT;
    NEW.KDV = BRUT - NET;
END^

/* Lines and movements: the four in/out quantities from kind and
   direction. */
CREATE TRIGGER SIPARIS_STOK_BIU1 FOR SIPARIS_STOK
ACTIVE BEFORE INSERT OR UPDATE POSITION 1
AS
DECLARE VARIABLE DOLU DOUBLE PRECISION;
DECLARE VARIABLE BOS DOUBLE PRECISION;
BEGIN
    DOLU = COALESCE(NEW.MIKTAR, 0);
    BOS = COALESCE(NEW.ALINAN_BOS, 0);
    NEW.GIRIS_MIKTAR = 0;
    NEW.GIRIS_BOS = 0;
    NEW.CIKIS_MIKTAR = 0;
    NEW.CIKIS_BOS = 0;
    IF (NEW.ISLEM_YERI = 1) THEN
    BEGIN
        /* Order line: full units go out, the empties taken back come in. */
        NEW.CIKIS_MIKTAR = DOLU;
        NEW.GIRIS_BOS = BOS;
    END
    ELSE IF (NEW.ISLEM_YERI BETWEEN 2 AND 6) THEN
    BEGIN
        IF (NEW.GIRIS_CIKIS = 1) THEN
        BEGIN
            NEW.GIRIS_MIKTAR = DOLU;
            NEW.GIRIS_BOS = BOS;
        END
        ELSE IF (NEW.GIRIS_CIKIS = 2) THEN
        BEGIN
            NEW.CIKIS_MIKTAR = DOLU;
            NEW.CIKIS_BOS = BOS;
        END
    END
END^

/* Orders: key and defaults of a new order. */
CREATE TRIGGER SIPARIS_BI0 FOR SIPARIS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_SIPARIS_ID, 1);
    IF (NEW.DURUM IS NULL) THEN
        NEW.DURUM = 1;
    IF (NEW.TARIH IS NULL) THEN
        NEW.TARIH = CURRENT_DATE;
    IF (NEW.SAAT IS NULL) THEN
        NEW.SAAT = CURRENT_TIME;
    IF (NEW.TESLIM_EDILDI IS NULL) THEN
        NEW.TESLIM_EDILDI = 'False';
    IF (NEW.TAHSIL_EDILDI IS NULL) THEN
        NEW.TAHSIL_EDILDI = 'False';
END^

/* Orders: total, collection and balance from the lines and payments, and
   the delivery time span. */
CREATE TRIGGER SIPARIS_BIU1 FOR SIPARIS
ACTIVE BEFORE INSERT OR UPDATE POSITION 1
AS
DECLARE VARIABLE TOPLAM DOUBLE PRECISION;
DECLARE VARIABLE TAHSILAT DOUBLE PRECISION;
DECLARE VARIABLE BAKIYE DOUBLE PRECISION;
DECLARE VARIABLE SANIYE BIGINT;
DECLARE VARIABLE DAKIKA BIGINT;
DECLARE VARIABLE GUN BIGINT;
DECLARE VARIABLE ISARET VARCHAR(1);
BEGIN
    SELECT COALESCE(SUM(SATIR_TUTAR), 0) FROM SIPARIS_STOK
        /* "+ 0": the kind index matches nearly every row; the order's own
           index is the one to use. */
        WHERE SIPARIS_ID = NEW.ID AND ISLEM_YERI + 0 = 1
        INTO :TOPLAM;
    SELECT COALESCE(SUM(GELIR), 0) - COALESCE(SUM(GIDER), 0) FROM KASA
        WHERE SIPARIS_ID = NEW.ID
        INTO :TAHSILAT;
    TOPLAM = ROUND(TOPLAM, 6);
    TAHSILAT = ROUND(TAHSILAT, 6);
    BAKIYE = ROUND(TOPLAM - TAHSILAT, 6);
    /* Comparing with zero also turns a negative zero into a plain 0. */
    IF (TOPLAM = 0) THEN TOPLAM = 0;
    IF (TAHSILAT = 0) THEN TAHSILAT = 0;
    IF (BAKIYE = 0) THEN BAKIYE = 0;
    NEW.TOPLAM = TOPLAM;
    NEW.TAHSILAT = TAHSILAT;
    NEW.BAKIYE = BAKIYE;

    IF (NEW.TESLIM IS NULL OR NEW.TARIH IS NULL) THEN
        NEW.TESLIM_SURESI = NULL;
    ELSE
    BEGIN
        SANIYE = DATEDIFF(SECOND
            FROM NEW.TARIH + COALESCE(NEW.SAAT, TIME '00:00:00')
            TO NEW.TESLIM + COALESCE(NEW.TESLIM_SAAT, TIME '00:00:00'));
        ISARET = '';
        IF (SANIYE < -59) THEN
            ISARET = '-';
        DAKIKA = ABS(SANIYE) / 60;
        GUN = DAKIKA / 1440;
        DAKIKA = MOD(DAKIKA, 1440);
        NEW.TESLIM_SURESI = ISARET
            || IIF(GUN > 0, GUN || ' gün ', '')
            || LPAD(DAKIKA / 60, 2, '0') || ':' || LPAD(MOD(DAKIKA, 60), 2, '0');
    END
END^

/* Orders: a deleted order takes its lines and payments with it. */
CREATE TRIGGER SIPARIS_AD0 FOR SIPARIS
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
    DELETE FROM SIPARIS_STOK WHERE SIPARIS_ID = OLD.ID;
    DELETE FROM KASA WHERE SIPARIS_ID = OLD.ID;
END^

/* Lines: touch the order(s) whose total a change affects; the order's own
   trigger recomputes the sums. */
CREATE TRIGGER SIPARIS_STOK_AIUD0 FOR SIPARIS_STOK
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    IF (INSERTING) THEN
    BEGIN
        IF (NEW.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TOPLAM = NULL WHERE ID = NEW.SIPARIS_ID;
    END
    ELSE IF (DELETING) THEN
    BEGIN
        IF (OLD.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TOPLAM = NULL WHERE ID = OLD.SIPARIS_ID;
    END
    ELSE IF (NEW.SIPARIS_ID IS DISTINCT FROM OLD.SIPARIS_ID
             OR NEW.SATIR_TUTAR IS DISTINCT FROM OLD.SATIR_TUTAR
             OR NEW.ISLEM_YERI IS DISTINCT FROM OLD.ISLEM_YERI) THEN
    BEGIN
        IF (NEW.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TOPLAM = NULL WHERE ID = NEW.SIPARIS_ID;
        IF (OLD.SIPARIS_ID IS NOT NULL AND OLD.SIPARIS_ID IS DISTINCT FROM NEW.SIPARIS_ID) THEN
            UPDATE SIPARIS SET TOPLAM = NULL WHERE ID = OLD.SIPARIS_ID;
    END
END^

/* Payments: the same for the collection of the order(s) concerned. */
CREATE TRIGGER KASA_AIUD0 FOR KASA
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0
AS
BEGIN
    IF (INSERTING) THEN
    BEGIN
        IF (NEW.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TAHSILAT = NULL WHERE ID = NEW.SIPARIS_ID;
    END
    ELSE IF (DELETING) THEN
    BEGIN
        IF (OLD.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TAHSILAT = NULL WHERE ID = OLD.SIPARIS_ID;
    END
    ELSE IF (NEW.SIPARIS_ID IS DISTINCT FROM OLD.SIPARIS_ID
             OR NEW.GELIR IS DISTINCT FROM OLD.GELIR
             OR NEW.GIDER IS DISTINCT FROM OLD.GIDER) THEN
    BEGIN
        IF (NEW.SIPARIS_ID IS NOT NULL) THEN
            UPDATE SIPARIS SET TAHSILAT = NULL WHERE ID = NEW.SIPARIS_ID;
        IF (OLD.SIPARIS_ID IS NOT NULL AND OLD.SIPARIS_ID IS DISTINCT FROM NEW.SIPARIS_ID) THEN
            UPDATE SIPARIS SET TAHSILAT = NULL WHERE ID = OLD.SIPARIS_ID;
    END
END^

/* Calls inserted without a key or a moment take the next key and now. */
CREATE TRIGGER CAGRI_BI0 FOR CAGRI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_CAGRI_ID, 1);
    IF (NEW.TARIH IS NULL) THEN
        NEW.TARIH = CURRENT_TIMESTAMP;
END^

/* Every change of the listed tables posts the table's name as an event. The
   engine delivers it to the other workstations when the change commits, once
   per transaction and name, and their open lists re-read themselves. */
CREATE TRIGGER SIPARIS_OLAY FOR SIPARIS
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'SIPARIS';
END^

CREATE TRIGGER SIPARIS_STOK_OLAY FOR SIPARIS_STOK
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'SIPARIS_STOK';
END^

CREATE TRIGGER KASA_OLAY FOR KASA
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'KASA';
END^

CREATE TRIGGER CARI_OLAY FOR CARI
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'CARI';
END^

CREATE TRIGGER STOK_OLAY FOR STOK
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'STOK';
END^

CREATE TRIGGER CAGRI_OLAY FOR CAGRI
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'CAGRI';
END^

SET TERM ; ^

COMMIT;

/* ------------------------------------------------- containers at customers */

/* Containers each customer holds, per customer and product: ZIMMET the
   deposit rows' count (given minus taken back, as the container-debt lists
   count it), SIPARIS_NET the order lines' count (full units delivered minus
   empties taken back, for container products), ILK_TESLIM the date of the
   oldest order line among them that delivered more than it took back. Rows
   are only ever added (by the SIPARIS_STOK and STOK triggers: the new values
   of a row, and the old ones negated; a row adding nothing is not written,
   so plain swaps leave no trace) and merged (by CARI_KAP_TOPLA), never
   updated in place, so writers at several workstations never wait on each
   other, and a line an order card holds uncommitted locks nothing. The
   counts are sums over the rows; the date is the least of the rows' dates,
   which a merge reads again from the lines (a line changed or deleted since
   may still lend its date until then). */
CREATE TABLE CARI_KAP (
    CARI_ID         INTEGER,
    STOK_ID         INTEGER,
    ZIMMET          DOUBLE PRECISION,
    SIPARIS_NET     DOUBLE PRECISION,
    ILK_TESLIM      DATE,
    TOPLAMA         BIGINT
);

COMMIT;

CREATE INDEX CARI_KAP_CARI ON CARI_KAP (CARI_ID, STOK_ID);
CREATE INDEX CARI_KAP_TOPLAMA ON CARI_KAP (TOPLAMA);

COMMIT;

SET TERM ^ ;

/* Containers at customers: what a movement row adds, and what it took away
   before. A deposit row (DEPOZITOLU 2) counts CIKIS_BOS - GIRIS_BOS; an
   order line (kind 1, not a deposit row) of a container product counts
   MIKTAR - ALINAN_BOS, and lends its date when it delivered more than it
   took back. */
CREATE TRIGGER SIPARIS_STOK_KAP FOR SIPARIS_STOK
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 21
AS
DECLARE VARIABLE Z DOUBLE PRECISION;
DECLARE VARIABLE N DOUBLE PRECISION;
BEGIN
    IF (UPDATING) THEN
        IF (NEW.CARI_ID IS NOT DISTINCT FROM OLD.CARI_ID
            AND NEW.STOK_ID IS NOT DISTINCT FROM OLD.STOK_ID
            AND NEW.ISLEM_YERI IS NOT DISTINCT FROM OLD.ISLEM_YERI
            AND NEW.DEPOZITOLU IS NOT DISTINCT FROM OLD.DEPOZITOLU
            AND NEW.MIKTAR IS NOT DISTINCT FROM OLD.MIKTAR
            AND NEW.ALINAN_BOS IS NOT DISTINCT FROM OLD.ALINAN_BOS
            AND NEW.GIRIS_BOS IS NOT DISTINCT FROM OLD.GIRIS_BOS
            AND NEW.CIKIS_BOS IS NOT DISTINCT FROM OLD.CIKIS_BOS
            AND NEW.TARIH IS NOT DISTINCT FROM OLD.TARIH) THEN
            EXIT;
    IF (UPDATING OR DELETING) THEN
    BEGIN
        Z = 0;
        N = 0;
        IF (OLD.DEPOZITOLU = 2) THEN
            Z = COALESCE(OLD.CIKIS_BOS, 0) - COALESCE(OLD.GIRIS_BOS, 0);
        ELSE IF (OLD.ISLEM_YERI = 1) THEN
            IF (EXISTS (SELECT 1 FROM STOK WHERE ID = OLD.STOK_ID AND DEPOZITOLU = 'True')) THEN
                N = COALESCE(OLD.MIKTAR, 0) - COALESCE(OLD.ALINAN_BOS, 0);
        IF (Z <> 0 OR N <> 0) THEN
            INSERT INTO CARI_KAP (CARI_ID, STOK_ID, ZIMMET, SIPARIS_NET)
            VALUES (OLD.CARI_ID, OLD.STOK_ID, -:Z, -:N);
    END
    IF (INSERTING OR UPDATING) THEN
    BEGIN
        Z = 0;
        N = 0;
        IF (NEW.DEPOZITOLU = 2) THEN
            Z = COALESCE(NEW.CIKIS_BOS, 0) - COALESCE(NEW.GIRIS_BOS, 0);
        ELSE IF (NEW.ISLEM_YERI = 1) THEN
            IF (EXISTS (SELECT 1 FROM STOK WHERE ID = NEW.STOK_ID AND DEPOZITOLU = 'True')) THEN
                N = COALESCE(NEW.MIKTAR, 0) - COALESCE(NEW.ALINAN_BOS, 0);
        IF (Z <> 0 OR N <> 0) THEN
            INSERT INTO CARI_KAP (CARI_ID, STOK_ID, ZIMMET, SIPARIS_NET, ILK_TESLIM)
            VALUES (NEW.CARI_ID, NEW.STOK_ID, :Z, :N, IIF(:N > 0, NEW.TARIH, NULL));
    END
END^

/* A product becoming a container product (or ceasing to be one, or
   deleted as one) brings its order lines into the containers at customers
   (or takes them out). */
CREATE TRIGGER STOK_KAP FOR STOK
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
DECLARE VARIABLE ESKI SMALLINT;
DECLARE VARIABLE YENI SMALLINT;
DECLARE VARIABLE URUN INTEGER;
BEGIN
    ESKI = 0;
    YENI = 0;
    IF (UPDATING OR DELETING) THEN
    BEGIN
        URUN = OLD.ID;
        IF (OLD.DEPOZITOLU = 'True') THEN
            ESKI = 1;
    END
    IF (INSERTING OR UPDATING) THEN
    BEGIN
        URUN = NEW.ID;
        IF (NEW.DEPOZITOLU = 'True') THEN
            YENI = 1;
    END
    IF (ESKI <> YENI) THEN
        INSERT INTO CARI_KAP (CARI_ID, STOK_ID, ZIMMET, SIPARIS_NET, ILK_TESLIM)
        SELECT CARI_ID, STOK_ID, 0,
               (:YENI - :ESKI) * SUM(COALESCE(MIKTAR, 0) - COALESCE(ALINAN_BOS, 0)),
               IIF(:YENI = 1, MIN(IIF(COALESCE(MIKTAR, 0) > COALESCE(ALINAN_BOS, 0), TARIH, NULL)), NULL)
        FROM SIPARIS_STOK
        WHERE STOK_ID = :URUN AND ISLEM_YERI = 1 AND DEPOZITOLU IS DISTINCT FROM 2
        GROUP BY 1, 2
        HAVING SUM(COALESCE(MIKTAR, 0) - COALESCE(ALINAN_BOS, 0)) <> 0;
END^

/* Merges the containers at customers into one row per customer and
   product; a customer whose containers of a product all came back leaves
   no row. The date of a merged row is read again from the customer's lines.
   The rows merged are marked first with the transaction's number, so rows
   another transaction commits meanwhile are neither summed nor removed. */
CREATE PROCEDURE CARI_KAP_TOPLA
AS
DECLARE VARIABLE C INTEGER;
DECLARE VARIABLE S INTEGER;
BEGIN
    FOR SELECT CARI_ID, STOK_ID
        FROM CARI_KAP
        GROUP BY 1, 2
        HAVING COUNT(*) > 1 OR (SUM(ABS(ZIMMET)) = 0 AND SUM(ABS(SIPARIS_NET)) = 0)
        INTO :C, :S
    DO
        UPDATE CARI_KAP SET TOPLAMA = CURRENT_TRANSACTION
        WHERE CARI_ID IS NOT DISTINCT FROM :C AND STOK_ID IS NOT DISTINCT FROM :S;
    INSERT INTO CARI_KAP (CARI_ID, STOK_ID, ZIMMET, SIPARIS_NET, ILK_TESLIM)
    SELECT K.CARI_ID, K.STOK_ID, SUM(K.ZIMMET), SUM(K.SIPARIS_NET),
           IIF(SUM(K.SIPARIS_NET) > 0,
               /* "+ 0": the customer's index, not a walk of the date index. */
               (SELECT MIN(L.TARIH + 0) FROM SIPARIS_STOK L
                WHERE L.CARI_ID = K.CARI_ID AND L.STOK_ID + 0 = K.STOK_ID AND L.ISLEM_YERI + 0 = 1
                  AND L.DEPOZITOLU IS DISTINCT FROM 2
                  AND COALESCE(L.MIKTAR, 0) > COALESCE(L.ALINAN_BOS, 0)),
               NULL)
    FROM CARI_KAP K
    WHERE K.TOPLAMA = CURRENT_TRANSACTION
    GROUP BY K.CARI_ID, K.STOK_ID
    HAVING SUM(K.ZIMMET) <> 0 OR SUM(K.SIPARIS_NET) <> 0;
    DELETE FROM CARI_KAP WHERE TOPLAMA = CURRENT_TRANSACTION;
END^

SET TERM ; ^

COMMIT;

/* ------------------------------------------------------- run-out list */

/* A customer's ordering rhythm per product group (the cylinders, the
   water): ADET the days the customer ordered the group, SON_TARIH the last
   of them, ARALIK the usual interval in days (the median of the recent
   gaps), BEKLENEN the expected next order day, STOK_ID and MIKTAR the usual
   product and its quantity. Only customers with at least three order days
   of the group have a row. Written by the list when it works the marked
   customers out (ozet/AramaVerisi); the order triggers never touch it, so
   no order waits on it. */
CREATE TABLE CARI_RITIM (
    CARI_ID         INTEGER,
    STOK_GRUP_ID    INTEGER,
    ADET            INTEGER,
    SON_TARIH       DATE,
    ARALIK          DOUBLE PRECISION,
    BEKLENEN        DATE,
    STOK_ID         INTEGER,
    MIKTAR          DOUBLE PRECISION
);

/* Customers whose orders changed since their rhythm was worked out. Rows
   are only ever added (by the SIPARIS, SIPARIS_STOK and STOK triggers) and
   removed by the list once it has worked them out (marked first with its
   transaction's number, so rows committed meanwhile stay). */
CREATE TABLE CARI_RITIM_DEGISEN (
    CARI_ID         INTEGER,
    TOPLAMA         BIGINT
);

/* "Arandı" on the run-out list: the customer was called on TARIH and
   stays off the list until an order after that day, or until BITIS. */
CREATE TABLE CARI_ARANDI (
    ID              INTEGER NOT NULL,
    CARI_ID         INTEGER,
    TARIH           DATE,
    SAAT            TIME,
    BITIS           DATE,
    KULLANICI       VARCHAR(50),
    CONSTRAINT PK_CARI_ARANDI PRIMARY KEY (ID)
);

CREATE GENERATOR GEN_CARI_ARANDI_ID;

COMMIT;

CREATE INDEX CARI_RITIM_CARI ON CARI_RITIM (CARI_ID);
CREATE INDEX CARI_RITIM_BEKLENEN ON CARI_RITIM (BEKLENEN);
CREATE INDEX CARI_RITIM_DEGISEN_TOPLAMA ON CARI_RITIM_DEGISEN (TOPLAMA);
CREATE INDEX CARI_ARANDI_CARI ON CARI_ARANDI (CARI_ID, BITIS);

COMMIT;

SET TERM ^ ;

CREATE TRIGGER CARI_ARANDI_BI0 FOR CARI_ARANDI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_CARI_ARANDI_ID, 1);
    IF (NEW.TARIH IS NULL) THEN
        NEW.TARIH = CURRENT_DATE;
    IF (NEW.SAAT IS NULL) THEN
        NEW.SAAT = CURRENT_TIME;
END^

/* A call made from the list: the other workstations' lists re-read. */
CREATE TRIGGER CARI_ARANDI_OLAY FOR CARI_ARANDI
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 90
AS
BEGIN
    POST_EVENT 'CARI_ARANDI';
END^

/* An order line written or removed: the rhythm of its order's customer
   is stale (the order's customer: a line need not carry one). */
CREATE TRIGGER SIPARIS_STOK_RITIM FOR SIPARIS_STOK
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 22
AS
BEGIN
    IF (UPDATING) THEN
        IF (NEW.STOK_ID IS NOT DISTINCT FROM OLD.STOK_ID
            AND NEW.SIPARIS_ID IS NOT DISTINCT FROM OLD.SIPARIS_ID
            AND NEW.ISLEM_YERI IS NOT DISTINCT FROM OLD.ISLEM_YERI
            AND NEW.MIKTAR IS NOT DISTINCT FROM OLD.MIKTAR) THEN
            EXIT;
    IF ((UPDATING OR DELETING) AND OLD.ISLEM_YERI = 1) THEN
        INSERT INTO CARI_RITIM_DEGISEN (CARI_ID)
        SELECT CARI_ID FROM SIPARIS WHERE ID = OLD.SIPARIS_ID AND CARI_ID > 0;
    IF ((INSERTING OR UPDATING) AND NEW.ISLEM_YERI = 1
        AND (INSERTING OR NEW.SIPARIS_ID IS DISTINCT FROM OLD.SIPARIS_ID OR OLD.ISLEM_YERI IS DISTINCT FROM 1)) THEN
        INSERT INTO CARI_RITIM_DEGISEN (CARI_ID)
        SELECT CARI_ID FROM SIPARIS WHERE ID = NEW.SIPARIS_ID AND CARI_ID > 0;
END^

/* An order moved to another customer or day. */
CREATE TRIGGER SIPARIS_RITIM FOR SIPARIS
ACTIVE AFTER UPDATE POSITION 22
AS
BEGIN
    IF (NEW.CARI_ID IS NOT DISTINCT FROM OLD.CARI_ID AND NEW.TARIH IS NOT DISTINCT FROM OLD.TARIH) THEN
        EXIT;
    IF (OLD.CARI_ID > 0) THEN
        INSERT INTO CARI_RITIM_DEGISEN (CARI_ID) VALUES (OLD.CARI_ID);
    IF (NEW.CARI_ID > 0 AND NEW.CARI_ID IS DISTINCT FROM OLD.CARI_ID) THEN
        INSERT INTO CARI_RITIM_DEGISEN (CARI_ID) VALUES (NEW.CARI_ID);
END^

/* A product moved to another group: the customers who ordered it. */
CREATE TRIGGER STOK_RITIM FOR STOK
ACTIVE AFTER UPDATE POSITION 22
AS
BEGIN
    IF (NEW.STOK_GRUP_ID IS NOT DISTINCT FROM OLD.STOK_GRUP_ID) THEN
        EXIT;
    INSERT INTO CARI_RITIM_DEGISEN (CARI_ID)
    SELECT DISTINCT S.CARI_ID FROM SIPARIS_STOK L JOIN SIPARIS S ON S.ID = L.SIPARIS_ID
    WHERE L.STOK_ID = NEW.ID AND L.ISLEM_YERI = 1 AND S.CARI_ID > 0;
END^

SET TERM ; ^

COMMIT;

/* --------------------------------------------------------- schema version */

CREATE TABLE SURUM (ID INTEGER NOT NULL, SURUM INTEGER NOT NULL, CONSTRAINT PK_SURUM PRIMARY KEY (ID));

COMMIT;

INSERT INTO SURUM (ID, SURUM) VALUES (1, 8);

/* ---------------------------------------------------------- starter rows */

INSERT INTO TESLIM_YERI (ID, TESLIM_YERI)
    VALUES (GEN_ID(GEN_TESLIM_YERI_ID, 1), 'MERKEZ');

INSERT INTO CARI_GRUP (PR_ID, PR_PARENT, PR_NAME)
    VALUES (GEN_ID(GEN_CARI_GRUP_ID, 1), -1, 'GENEL');

INSERT INTO STOK_GRUP (PR_ID, PR_PARENT, PR_NAME)
    VALUES (GEN_ID(GEN_STOK_GRUP_ID, 1), -1, 'GENEL');

INSERT INTO ODEME_TIPI (ID, ODEME_TIPI)
    VALUES (GEN_ID(GEN_ODEME_TIPI_ID, 1), 'NAKİT');

INSERT INTO ODEME_TIPI (ID, ODEME_TIPI)
    VALUES (GEN_ID(GEN_ODEME_TIPI_ID, 1), 'KREDİ KARTI');

INSERT INTO BIRIM (ID, BIRIM)
    VALUES (GEN_ID(GEN_BIRIM_ID, 1), 'ADET');

INSERT INTO TANIMLAR (ID, PARA_ONDALIK, MIKTAR_ONDALIK, TESLIM_YERI, CARI_NO)
    VALUES (GEN_ID(GEN_TANIMLAR_ID, 1), 2, 0,
            (SELECT MIN(ID) FROM TESLIM_YERI WHERE TESLIM_YERI = 'MERKEZ'), NULL);

COMMIT;
