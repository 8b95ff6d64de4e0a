/* Brings an existing company database up to the stock totals of this version:
   the table STOK_OZET, kept by the SIPARIS_STOK trigger, gives the full
   and empty stock per product and place without summing every movement.
   Applied by the program at login as upgrade step 3 (data/Upgrade), after
   a backup, while no other workstation has the company open. New companies
   get all of it from the template. */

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

COMMIT;

CREATE INDEX STOK_OZET_STOK ON STOK_OZET (STOK_ID);
CREATE INDEX STOK_OZET_TOPLAMA ON STOK_OZET (TOPLAMA);

COMMIT;

SET TERM ^ ;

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

SET TERM ; ^

COMMIT;

/* The totals of the movements already there. */
INSERT INTO STOK_OZET (STOK_ID, TESLIM_YERI, GIRIS_MIKTAR, GIRIS_BOS, CIKIS_MIKTAR, CIKIS_BOS)
SELECT STOK_ID, TESLIM_YERI, SUM(COALESCE(GIRIS_MIKTAR, 0)), SUM(COALESCE(GIRIS_BOS, 0)),
       SUM(COALESCE(CIKIS_MIKTAR, 0)), SUM(COALESCE(CIKIS_BOS, 0))
FROM SIPARIS_STOK
GROUP BY 1, 2;

COMMIT;
