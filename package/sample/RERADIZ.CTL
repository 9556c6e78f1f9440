5
03-15-1991
Y
ECHO Reminder shown. Have a good day.
\NOTES.TXT
