# What a user would write instead of the program: read the eleven answers, append the line.
read -r name
read -r inflected
read -r glyph
read -r colour
read -r hits
read -r attack
read -r defence
read -r speed
read -r magic
read -r level
read -r treasure
printf '%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\r\n' "$name" "$inflected" "$glyph" "$colour" \
    "$hits" "$attack" "$defence" "$speed" "$magic" "$level" "$treasure" >>MONSTERS.DAT
