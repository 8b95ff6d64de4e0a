/*
  Company databases, first schema: the company tables, their generators and
  the values the server derives, as the first version shipped them (schema
  version 0, no table SURUM). The empty company template (Bos_Data/DATA.FDB),
  of which every company database is a byte copy, and a company made on a
  server are built from this script followed by every upgrade step of this
  folder in order (data/Schema, data/Upgrade); an older company database is
  brought up to date at login by the same steps. So this script never
  changes: a change of the schema is a new step, and the steps' scripts tell
  what each brought (order line prices by region, indexes, the cash and
  stock totals, calls and events, telephone keys, containers at customers).
  The tests keep the file as shipped (tests/data/schema_ilk) and check that
  this script still makes the same database.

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
    are never null.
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

/* --------------------------------------------------------------- indexes */

/* Caller lookup by any of the six numbers. */
CREATE INDEX CARI_TELEFON_1 ON CARI (TELEFON_1);
CREATE INDEX CARI_TELEFON_2 ON CARI (TELEFON_2);
CREATE INDEX CARI_TELEFON_3 ON CARI (TELEFON_3);
CREATE INDEX CARI_TELEFON_4 ON CARI (TELEFON_4);
CREATE INDEX CARI_TELEFON_5 ON CARI (TELEFON_5);
CREATE INDEX CARI_TELEFON_6 ON CARI (TELEFON_6);
CREATE INDEX CARI_CARI_GRUP_ID ON CARI (CARI_GRUP_ID);
CREATE INDEX CARI_BOLGE_ID ON CARI (BOLGE_ID);
CREATE INDEX CARI_CARI_KODU ON CARI (CARI_KODU);
CREATE INDEX CARI_CARI_ADI ON CARI (CARI_ADI);

CREATE INDEX CARI_GRUP_PR_PARENT ON CARI_GRUP (PR_PARENT);
CREATE INDEX STOK_GRUP_PR_PARENT ON STOK_GRUP (PR_PARENT);

CREATE INDEX STOK_STOK_GRUP_ID ON STOK (STOK_GRUP_ID);
CREATE INDEX STOK_DEPOZITOLU ON STOK (DEPOZITOLU);

CREATE INDEX BOLGE_PERSONEL_ID ON BOLGE (PERSONEL_ID);

/* A customer's orders and last order date; the order lists by date and
   newest first. */
CREATE INDEX SIPARIS_CARI_ID_TARIH ON SIPARIS (CARI_ID, TARIH);
CREATE INDEX SIPARIS_TARIH ON SIPARIS (TARIH);
CREATE INDEX SIPARIS_PERSONEL_ID ON SIPARIS (PERSONEL_ID);
CREATE DESCENDING INDEX SIPARIS_ID_DESC ON SIPARIS (ID);

/* Order lines and movements: by order, product (and place), customer,
   kind, deposit mark, place, pair and date; daily lines newest first. */
CREATE INDEX SIPARIS_STOK_SIPARIS_ID ON SIPARIS_STOK (SIPARIS_ID);
CREATE INDEX SIPARIS_STOK_STOK_ID ON SIPARIS_STOK (STOK_ID, TESLIM_YERI);
CREATE INDEX SIPARIS_STOK_CARI_ID ON SIPARIS_STOK (CARI_ID, DEPOZITOLU);
CREATE INDEX SIPARIS_STOK_ISLEM_YERI ON SIPARIS_STOK (ISLEM_YERI);
CREATE INDEX SIPARIS_STOK_DEPOZITOLU ON SIPARIS_STOK (DEPOZITOLU);
CREATE INDEX SIPARIS_STOK_TESLIM_YERI ON SIPARIS_STOK (TESLIM_YERI);
CREATE INDEX SIPARIS_STOK_ANA_HESAP_ID ON SIPARIS_STOK (ANA_HESAP_ID);
CREATE INDEX SIPARIS_STOK_TARIH ON SIPARIS_STOK (TARIH);
CREATE DESCENDING INDEX SIPARIS_STOK_ID_DESC ON SIPARIS_STOK (ID);

/* Cash rows: by customer, order, person, cash point, pair, origin, date. */
CREATE INDEX KASA_CARI_ID ON KASA (CARI_ID);
CREATE INDEX KASA_SIPARIS_ID ON KASA (SIPARIS_ID);
CREATE INDEX KASA_PERSONEL_ID ON KASA (PERSONEL_ID);
CREATE INDEX KASA_TESLIM_YERI ON KASA (TESLIM_YERI);
CREATE INDEX KASA_ANA_HESAP_ID ON KASA (ANA_HESAP_ID);
CREATE INDEX KASA_ISLEM_YERI ON KASA (ISLEM_YERI);
CREATE INDEX KASA_TARIH ON KASA (TARIH, SAAT);

COMMIT;

/* -------------------------------------------------------------- triggers */

SET TERM ^ ;

/* Rows inserted without a key take the next value of their generator. */

CREATE TRIGGER CARI_BI0 FOR CARI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_CARI_ID, 1);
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

/* Cash rows: the amount goes to GELIR or GIDER by direction. */
CREATE TRIGGER KASA_BIU0 FOR KASA
ACTIVE BEFORE INSERT OR UPDATE POSITION 0
AS
DECLARE VARIABLE TUTAR DOUBLE PRECISION;
BEGIN
    IF (INSERTING) THEN
        IF (NEW.ID IS NULL) THEN
            NEW.ID = GEN_ID(GEN_KASA_ID, 1);
    TUTAR = COALESCE(NEW.TUTAR, 0);
    NEW.GELIR = 0;
    NEW.GIDER = 0;
    IF (NEW.GELIR_GIDER = 1) THEN
        NEW.GELIR = TUTAR;
    ELSE IF (NEW.GELIR_GIDER = 2) THEN
        NEW.GIDER = TUTAR;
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
        WHERE SIPARIS_ID = NEW.ID AND ISLEM_YERI = 1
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

SET TERM ; ^

COMMIT;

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
