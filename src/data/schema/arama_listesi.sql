/* Brings an existing company database up to the run-out list of this
   version: each customer's ordering rhythm per product group (CARI_RITIM),
   the customers whose rhythm must be worked out again (CARI_RITIM_DEGISEN,
   marked by the order triggers) and the calls made from the list
   (CARI_ARANDI). Applied by the program at login as upgrade step 9
   (data/Upgrade), after a backup, while no other workstation has the
   company open. New companies get all of it from the template; here every
   customer with order lines is marked, so the list's first opening works
   the rhythms out. */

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

INSERT INTO CARI_RITIM_DEGISEN (CARI_ID)
SELECT DISTINCT S.CARI_ID FROM SIPARIS S WHERE S.CARI_ID > 0
    AND EXISTS (SELECT 1 FROM SIPARIS_STOK L WHERE L.SIPARIS_ID = S.ID AND L.ISLEM_YERI = 1);

COMMIT;
