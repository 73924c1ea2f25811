/* The 8086 registers' roles, as the parts hand work on to one another.
   A routine's comment says what it takes and gives in these terms; the
   ModR/M decoders (modrm*.S) use the names in their code. */

/* Throughout: the guest's IP; its code is fetched at DS:SI, DS being the
   guest's CS (and ES the same between operands). */
#define GUEST_IP        %si

/* An instruction's operands, as a decoder (modrm and its short paths)
   gives them. */
#define OPERAND         %di     /* ES:DI, the r/m operand: guest memory, or a register's slot in regs */
#define REG_SLOT        %bx     /* the reg field's register: its address in regs */

/* Values, at the operand size (osz). */
#define VALUE_LO        %ax     /* DX:AX, a value: the operand loaded or to store, an immediate */
#define VALUE_HI        %dx
#define SECOND_LO       %bx     /* BP:BX, an operation's second operand */
#define SECOND_HI       %bp
#define OPERATION       %cl     /* an ALU operation: the reg field of 80-83 (add or adc sbb and sub xor cmp), 8 test */

/* While a decoder works out an effective address. */
#define MODRM_BYTE      %ah     /* the ModR/M byte, kept while AL takes its fields */
#define EA_LO           %di     /* CX:DI, the address so far */
#define EA_HI           %cx
#define EA_SEGMENT      %bp     /* the default segment's offset in sregs: SS for [bp], [esp] and [ebp], else DS */
