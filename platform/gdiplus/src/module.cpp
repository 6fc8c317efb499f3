// GDI+ flat-API stand-in drawing with Cairo and Pango. Each family lives in its own file.
