/* Brings a company database made by the first version up to the order
   lines and indexes of the next ones: an order line without a price takes
   its product's price at the level of the customer's region, an order's
   total reads its lines through the order's own index, the descending key
   indexes go (the engine walked them for "newest first" instead of
   narrowing by date), and one product's movements are read in the order
   they were written. Applied by the program at login as upgrade step 1 (see
   data/Upgrade). */

DROP INDEX SIPARIS_ID_DESC;
DROP INDEX SIPARIS_STOK_ID_DESC;

/* One product's movements in the order they were written, read screen by
   screen without sorting them all first. */
CREATE INDEX SIPARIS_STOK_STOK_SIRA ON SIPARIS_STOK (STOK_ID, ID);

COMMIT;

SET TERM ^ ;

/* Lines and movements: tax rate and mode from the product, then the
   amounts. */
CREATE OR ALTER TRIGGER SIPARIS_STOK_BIU0 FOR SIPARIS_STOK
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

/* Orders: total, collection and balance from the lines and payments, and
   the delivery time span. */
CREATE OR ALTER TRIGGER SIPARIS_BIU1 FOR SIPARIS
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

SET TERM ; ^

COMMIT;
