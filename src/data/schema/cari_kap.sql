/* Brings an existing company database up to the containers at customers of
   this version: the table CARI_KAP, kept by the SIPARIS_STOK and STOK
   triggers, gives per customer and product the containers held through
   deposit rows and through order lines (full units delivered minus empties
   taken back), so the order card, the customer card and the container
   lists show them without summing every movement. Applied by the program
   at login as upgrade step 6 (data/Upgrade), after a backup, while no
   other workstation has the company open. New companies get all of it from
   the template. */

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

/* The containers of the rows already there. */
INSERT INTO CARI_KAP (CARI_ID, STOK_ID, ZIMMET, SIPARIS_NET, ILK_TESLIM)
SELECT L.CARI_ID, L.STOK_ID,
       SUM(IIF(L.DEPOZITOLU = 2, COALESCE(L.CIKIS_BOS, 0) - COALESCE(L.GIRIS_BOS, 0), 0)),
       SUM(IIF(L.DEPOZITOLU IS DISTINCT FROM 2 AND L.ISLEM_YERI = 1 AND S.DEPOZITOLU = 'True',
               COALESCE(L.MIKTAR, 0) - COALESCE(L.ALINAN_BOS, 0), 0)),
       MIN(IIF(L.DEPOZITOLU IS DISTINCT FROM 2 AND L.ISLEM_YERI = 1 AND S.DEPOZITOLU = 'True'
               AND COALESCE(L.MIKTAR, 0) > COALESCE(L.ALINAN_BOS, 0), L.TARIH, NULL))
FROM SIPARIS_STOK L
    LEFT JOIN STOK S ON S.ID = L.STOK_ID
GROUP BY 1, 2
HAVING SUM(IIF(L.DEPOZITOLU = 2, COALESCE(L.CIKIS_BOS, 0) - COALESCE(L.GIRIS_BOS, 0), 0)) <> 0
    OR SUM(IIF(L.DEPOZITOLU IS DISTINCT FROM 2 AND L.ISLEM_YERI = 1 AND S.DEPOZITOLU = 'True',
               COALESCE(L.MIKTAR, 0) - COALESCE(L.ALINAN_BOS, 0), 0)) <> 0;

COMMIT;
