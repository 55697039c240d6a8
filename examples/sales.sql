-- A small sales database: countries, cities, customers and their invoices.
-- Every field type the reports tell apart has a column here (see the declared types).
-- Dates are ISO texts: 'yyyy-mm-dd', times 'hh:nn:ss', date-times 'yyyy-mm-dd hh:nn:ss'.
-- Build it with: sqlite3 sales.db < sales.sql

CREATE TABLE Countries (
    CountryId INTEGER PRIMARY KEY,
    Name VARCHAR(30) NOT NULL,
    Code CHAR(2) NOT NULL
);

CREATE TABLE Cities (
    CityId INTEGER PRIMARY KEY,
    CountryId INTEGER NOT NULL REFERENCES Countries(CountryId),
    Name VARCHAR(40) NOT NULL,
    Population BIGINT
);

CREATE TABLE Customers (
    CustomerId INTEGER PRIMARY KEY AUTOINCREMENT,
    Name VARCHAR(50) NOT NULL,
    CityId INTEGER REFERENCES Cities(CityId),
    Active BOOLEAN NOT NULL DEFAULT 1,
    CreditLimit CURRENCY,
    Discount FLOAT,
    Since DATE,
    CallTime TIME,
    LastVisit DATETIME,
    Branch SMALLINT,
    Visits WORD,
    Notes MEMO,
    Logo BLOB
);
CREATE INDEX CustomersByCity ON Customers (CityId, Name);
CREATE INDEX CustomersByLimit ON Customers (CreditLimit DESC);

CREATE TABLE Invoices (
    InvoiceId INTEGER PRIMARY KEY AUTOINCREMENT,
    CustomerId INTEGER NOT NULL REFERENCES Customers(CustomerId),
    InvoiceDate DATE NOT NULL,
    Amount MONEY NOT NULL,
    Quantity SMALLINT NOT NULL,
    Notes MEMO
);
CREATE INDEX InvoicesByDate ON Invoices (InvoiceDate);

-- Every invoice with its customer, city and country, as the sales reports walk it.
CREATE VIEW Sales AS
SELECT i.InvoiceId, co.Name AS Country, ci.Name AS City, cu.Name AS Customer, i.InvoiceDate, i.Amount, i.Quantity
FROM Invoices i
JOIN Customers cu ON cu.CustomerId = i.CustomerId
JOIN Cities ci ON ci.CityId = cu.CityId
JOIN Countries co ON co.CountryId = ci.CountryId;

INSERT INTO Countries (CountryId, Name, Code) VALUES
    (1, 'Argentina', 'AR'),
    (2, 'España', 'ES'),
    (3, 'United States', 'US');

INSERT INTO Cities (CityId, CountryId, Name, Population) VALUES
    (1, 1, 'Buenos Aires', 3075646),
    (2, 1, 'Córdoba', 1329604),
    (3, 2, 'Madrid', 3223334),
    (4, 2, 'A Coruña', 245468),
    (5, 3, 'Chicago', 2746388);

INSERT INTO Customers (CustomerId, Name, CityId, Active, CreditLimit, Discount, Since, CallTime, LastVisit, Branch, Visits, Notes, Logo) VALUES
    (1, 'Acme Tools', 5, 1, 15000.5, 0.05, '2019-03-14', '09:30:00', '2024-05-02 14:05:00', 1, 42, 'Pays on time.', X'89504E47'),
    (2, 'Año Nuevo S.A.', 1, 1, 2500, 0, '2020-01-01', '11:00:00', '2024-04-30 09:00:00', 2, 7, 'Prefers e-mail.' || char(13) || char(10) || 'Closed in January.', NULL),
    (3, 'Barraca Sur', 2, 0, NULL, 0.125, '2018-07-09', NULL, NULL, 2, 0, NULL, NULL),
    (4, 'Castilla Foods', 3, 1, 80000, 0.1, '2021-11-23', '16:45:30', '2024-05-10 17:30:00', 3, 120, '', NULL),
    (5, 'O''Brien & Sons', 5, 1, 1200.75, NULL, '2022-02-28', '08:15:00', '2023-12-24 12:00:00', 1, 3, 'Quote: "net 30".', NULL),
    (6, 'Galicia Pesca', 4, 1, 500, 0.02, '2023-06-01', '10:00:00', '2024-01-15 08:30:00', 3, 15, 'Seasonal.', NULL);

INSERT INTO Invoices (InvoiceId, CustomerId, InvoiceDate, Amount, Quantity, Notes) VALUES
    (1, 1, '2024-01-05', 1250.00, 10, 'First order of the year.'),
    (2, 2, '2024-01-17', 310.40, 2, NULL),
    (3, 1, '2024-02-02', 99.99, 1, 'Rush delivery.'),
    (4, 4, '2024-02-29', 12000.00, 150, 'Leap day.'),
    (5, 5, '2024-03-10', 45.5, 3, ''),
    (6, 6, '2024-03-21', 780.25, 12, 'Ice included.'),
    (7, 2, '2024-04-01', 1999.95, 20, NULL),
    (8, 4, '2024-04-18', 560.00, 8, 'Two lines' || char(10) || 'of notes.'),
    (9, 1, '2024-05-02', 0.01, 1, 'Sample.'),
    (10, 3, '2024-05-30', 2300.10, 25, 'Last one.');
