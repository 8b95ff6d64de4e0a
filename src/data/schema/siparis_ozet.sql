/* Brings an existing company database up to the order list of this
   version: a descending index of the orders by key, which the engine walks
   for the list's newest-first screens (narrowed by the date index, the list
   reads a screen of rows where it sorted the whole period before), and the
   daily order totals (table SIPARIS_OZET, kept by the SIPARIS trigger),
   from which the list's footer counts and sums a period without reading its
   orders. And the merge of the containers at customers (CARI_KAP_TOPLA)
   reads only the pairs with rows added since the last merge (merged rows
   carry TOPLAMA 0) instead of grouping every row of the table each time
   "Depozitosuz Kaplar" is listed. Applied by the program at login as
   upgrade step 8 (data/Upgrade), after a backup, while no other
   workstation has the company open. New companies get all of it from the
   template. */

/* Newest first: the order list reads "ID <= :PAGE_FROM ORDER BY ID DESC"
   down this index. No other statement over SIPARIS sorts by its key alone,
   so nothing else is drawn onto it. */
CREATE DESCENDING INDEX SIPARIS_ID_SON ON SIPARIS (ID);

COMMIT;

/* The orders per day, status and source: ADET how many, TOPLAM, TAHSILAT
   and BAKIYE their sums, SON_ID the highest key among them (at least as
   high; a row moved away or deleted may still lend its key until a merge).
   Rows are only ever added (by SIPARIS_OZET_AIUD: a change of an order
   adds its new figures, and its old ones negated) and merged (by
   SIPARIS_OZET_TOPLA, which marks its rows with TOPLAMA 0), never updated
   in place, so writers at several workstations never wait on each other. */
CREATE TABLE SIPARIS_OZET (
    TARIH           DATE,
    DURUM           INTEGER,
    KAYNAK          INTEGER,
    ADET            INTEGER,
    TOPLAM          DOUBLE PRECISION,
    TAHSILAT        DOUBLE PRECISION,
    BAKIYE          DOUBLE PRECISION,
    SON_ID          INTEGER,
    TOPLAMA         BIGINT
);

COMMIT;

CREATE INDEX SIPARIS_OZET_TARIH ON SIPARIS_OZET (TARIH);
CREATE INDEX SIPARIS_OZET_TOPLAMA ON SIPARIS_OZET (TOPLAMA);

COMMIT;

SET TERM ^ ;

/* Daily order totals: what an order adds, and what it took away before. An
   order whose day, status and source stay adds one row of the differences. */
CREATE TRIGGER SIPARIS_OZET_AIUD FOR SIPARIS
ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
    IF (UPDATING) THEN
    BEGIN
        IF (NEW.TARIH IS NOT DISTINCT FROM OLD.TARIH
            AND NEW.DURUM IS NOT DISTINCT FROM OLD.DURUM
            AND NEW.KAYNAK IS NOT DISTINCT FROM OLD.KAYNAK) THEN
        BEGIN
            IF (NEW.TOPLAM IS NOT DISTINCT FROM OLD.TOPLAM
                AND NEW.TAHSILAT IS NOT DISTINCT FROM OLD.TAHSILAT
                AND NEW.BAKIYE IS NOT DISTINCT FROM OLD.BAKIYE) THEN
                EXIT;
            INSERT INTO SIPARIS_OZET (TARIH, DURUM, KAYNAK, ADET, TOPLAM, TAHSILAT, BAKIYE, SON_ID)
            VALUES (NEW.TARIH, NEW.DURUM, NEW.KAYNAK, 0,
                    COALESCE(NEW.TOPLAM, 0) - COALESCE(OLD.TOPLAM, 0),
                    COALESCE(NEW.TAHSILAT, 0) - COALESCE(OLD.TAHSILAT, 0),
                    COALESCE(NEW.BAKIYE, 0) - COALESCE(OLD.BAKIYE, 0), NEW.ID);
            EXIT;
        END
    END
    IF (UPDATING OR DELETING) THEN
        INSERT INTO SIPARIS_OZET (TARIH, DURUM, KAYNAK, ADET, TOPLAM, TAHSILAT, BAKIYE)
        VALUES (OLD.TARIH, OLD.DURUM, OLD.KAYNAK, -1, -COALESCE(OLD.TOPLAM, 0), -COALESCE(OLD.TAHSILAT, 0),
                -COALESCE(OLD.BAKIYE, 0));
    IF (INSERTING OR UPDATING) THEN
        INSERT INTO SIPARIS_OZET (TARIH, DURUM, KAYNAK, ADET, TOPLAM, TAHSILAT, BAKIYE, SON_ID)
        VALUES (NEW.TARIH, NEW.DURUM, NEW.KAYNAK, 1, COALESCE(NEW.TOPLAM, 0), COALESCE(NEW.TAHSILAT, 0),
                COALESCE(NEW.BAKIYE, 0), NEW.ID);
END^

/* Merges the daily order totals of the days before SON into one row per
   day, status and source (the days being written to are left to grow); a
   combination left without orders leaves no row. Only the combinations
   with rows added since the last merge are read (added rows have no
   TOPLAMA, merged ones 0). The rows merged are marked first with the
   transaction's number, so rows another transaction commits meanwhile are
   neither summed nor removed. */
CREATE PROCEDURE SIPARIS_OZET_TOPLA (SON DATE)
AS
DECLARE VARIABLE T DATE;
DECLARE VARIABLE D INTEGER;
DECLARE VARIABLE K INTEGER;
BEGIN
    FOR SELECT TARIH, DURUM, KAYNAK
        FROM SIPARIS_OZET
        WHERE TOPLAMA IS NULL AND TARIH < :SON
        GROUP BY 1, 2, 3
        INTO :T, :D, :K
    DO
        UPDATE SIPARIS_OZET SET TOPLAMA = CURRENT_TRANSACTION
        WHERE TARIH IS NOT DISTINCT FROM :T AND DURUM IS NOT DISTINCT FROM :D
          AND KAYNAK IS NOT DISTINCT FROM :K;
    INSERT INTO SIPARIS_OZET (TARIH, DURUM, KAYNAK, ADET, TOPLAM, TAHSILAT, BAKIYE, SON_ID, TOPLAMA)
    SELECT TARIH, DURUM, KAYNAK, SUM(ADET), SUM(TOPLAM), SUM(TAHSILAT), SUM(BAKIYE), MAX(SON_ID), 0
    FROM SIPARIS_OZET
    WHERE TOPLAMA = CURRENT_TRANSACTION
    GROUP BY 1, 2, 3
    HAVING SUM(ADET) <> 0;
    DELETE FROM SIPARIS_OZET WHERE TOPLAMA = CURRENT_TRANSACTION;
END^

SET TERM ; ^

COMMIT;

SET TERM ^ ;

/* Merges the containers at customers into one row per customer and
   product; a customer whose containers of a product all came back leaves
   no row. Only the pairs with rows added since the last merge are read
   (added rows have no TOPLAMA, merged ones 0). The date of a merged row is
   read again from the customer's lines. The rows merged are marked first
   with the transaction's number, so rows another transaction commits
   meanwhile are neither summed nor removed. */
CREATE OR ALTER PROCEDURE CARI_KAP_TOPLA
AS
DECLARE VARIABLE C INTEGER;
DECLARE VARIABLE S INTEGER;
BEGIN
    FOR SELECT CARI_ID, STOK_ID
        FROM CARI_KAP
        WHERE TOPLAMA IS NULL
        GROUP BY 1, 2
        INTO :C, :S
    DO
        UPDATE CARI_KAP SET TOPLAMA = CURRENT_TRANSACTION
        WHERE CARI_ID IS NOT DISTINCT FROM :C AND STOK_ID IS NOT DISTINCT FROM :S;
    INSERT INTO CARI_KAP (CARI_ID, STOK_ID, ZIMMET, SIPARIS_NET, ILK_TESLIM, TOPLAMA)
    SELECT K.CARI_ID, K.STOK_ID, SUM(K.ZIMMET), SUM(K.SIPARIS_NET),
           IIF(SUM(K.SIPARIS_NET) > 0,
               /* "+ 0": the customer's index, not a walk of the date index. */
               (SELECT MIN(L.TARIH + 0) FROM SIPARIS_STOK L
                WHERE L.CARI_ID = K.CARI_ID AND L.STOK_ID + 0 = K.STOK_ID AND L.ISLEM_YERI + 0 = 1
                  AND L.DEPOZITOLU IS DISTINCT FROM 2
                  AND COALESCE(L.MIKTAR, 0) > COALESCE(L.ALINAN_BOS, 0)),
               NULL),
           0
    FROM CARI_KAP K
    WHERE K.TOPLAMA = CURRENT_TRANSACTION
    GROUP BY K.CARI_ID, K.STOK_ID
    HAVING SUM(K.ZIMMET) <> 0 OR SUM(K.SIPARIS_NET) <> 0;
    DELETE FROM CARI_KAP WHERE TOPLAMA = CURRENT_TRANSACTION;
END^

SET TERM ; ^

COMMIT;

/* The containers already merged count as merged: the next merge reads a
   pair again only when rows are added to it. */
UPDATE CARI_KAP SET TOPLAMA = 0 WHERE TOPLAMA IS NULL;

COMMIT;

/* The totals of the orders already there. */
INSERT INTO SIPARIS_OZET (TARIH, DURUM, KAYNAK, ADET, TOPLAM, TAHSILAT, BAKIYE, SON_ID, TOPLAMA)
SELECT TARIH, DURUM, KAYNAK, COUNT(*), SUM(COALESCE(TOPLAM, 0)), SUM(COALESCE(TAHSILAT, 0)),
       SUM(COALESCE(BAKIYE, 0)), MAX(ID), 0
FROM SIPARIS
GROUP BY 1, 2, 3;

COMMIT;
